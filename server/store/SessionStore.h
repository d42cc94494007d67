#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/store/Database.h"

namespace server {

// Session tokens. A token is 32 random bytes as hexadecimal text; only its
// SHA-256 is stored, so a copy of the store does not hand out sessions.
class SessionStore {
  public:
    explicit SessionStore(Database& db) : db_(db) {}

    // Returns the new token in clear; this is the only time it exists in clear.
    std::string Create(int64_t userId, const std::string& deviceId, int64_t nowMs);
    // The user of a live token, refreshing its last use; a token unused for
    // more than `maxIdleMs` is deleted and refused.
    std::optional<int64_t> Find(const std::string& token, int64_t nowMs, int64_t maxIdleMs);
    void Revoke(const std::string& token);
    void RevokeAllForUser(int64_t userId);
    // Every session of the user except the one of `keepToken`.
    void RevokeOthers(int64_t userId, const std::string& keepToken);

  private:
    Database& db_;
};

}  // namespace server
