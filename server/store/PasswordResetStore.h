#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/store/Database.h"

namespace server {

// One-time password reset codes, one live code per user, stored hashed.
// Wrong tries are counted per user across codes: a new code replaces the
// old one but keeps its count while the old one has not expired, so asking
// for new codes buys no new guesses.
class PasswordResetStore {
  public:
    enum class Outcome {
        Accepted,
        Wrong,
        Expired,
        None,
        Locked,  // the user ran out of tries; the lock ends when the code expires
    };

    explicit PasswordResetStore(Database& db) : db_(db) {}

    // A new 8-digit code for `userId`, replacing any earlier one; nullopt
    // (nothing changes) while the user is locked out.
    std::optional<std::string> Issue(int64_t userId, int64_t nowMs, int64_t lifetimeMs,
                                     int maxAttempts);
    // Checks `code`. An accepted code is used up; a wrong one counts a try;
    // after `maxAttempts` wrong tries every code is refused (Locked) until the
    // live one expires.
    Outcome Consume(int64_t userId, const std::string& code, int64_t nowMs, int maxAttempts);

  private:
    Database& db_;
};

}  // namespace server
