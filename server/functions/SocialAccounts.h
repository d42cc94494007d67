#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/store/Database.h"

namespace server {

// Accounts tied to a Google, Facebook or Apple user id (the users table's
// google_id, facebook_id and apple_id). `provider` is "google", "facebook"
// or "apple"; anything else throws std::invalid_argument.
class SocialAccounts {
  public:
    explicit SocialAccounts(Database& db) : db_(db) {}

    std::optional<int64_t> FindUser(const std::string& provider, const std::string& subject);
    // Ties an existing account to the provider's user id.
    void Link(int64_t userId, const std::string& provider, const std::string& subject,
              int64_t nowMs);
    // A new account without a password, tied to the provider's user id.
    int64_t Create(const std::string& email, const std::string& emailKey, const std::string& name,
                   const std::string& provider, const std::string& subject, int64_t nowMs);

  private:
    static const char* Column(const std::string& provider);
    Database& db_;
};

}  // namespace server
