#pragma once

#include <cstdint>
#include <string>

#include "server/store/Database.h"

namespace server {

// One-time password reset codes, one live code per user, stored hashed.
class PasswordResetStore {
  public:
    enum class Outcome { Accepted, Wrong, Expired, None };

    static constexpr int kMaxAttempts = 5;

    explicit PasswordResetStore(Database& db) : db_(db) {}

    // A new 8-digit code for `userId`, replacing any earlier one.
    std::string Issue(int64_t userId, int64_t nowMs, int64_t lifetimeMs);
    // Checks `code`. An accepted code is used up; a wrong one counts an
    // attempt, and the code is dropped after kMaxAttempts wrong tries so that
    // eight digits cannot be guessed.
    Outcome Consume(int64_t userId, const std::string& code, int64_t nowMs);

  private:
    Database& db_;
};

}  // namespace server
