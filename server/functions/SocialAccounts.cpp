/*
 * Ties accounts to identity providers through one column of users per provider, which holds the
 * provider's subject. FindUser searches by it, Link sets it on an existing row and Create inserts
 * a new row with it. All three take the column name from Column, because SQL cannot bind
 * identifiers; an unknown provider throws there, before a statement is prepared.
 */
#include "server/functions/SocialAccounts.h"

#include <stdexcept>

#include "server/store/Statement.h"

namespace server {

// The column comes from this fixed list only; values are always bound.
const char* SocialAccounts::Column(const std::string& provider) {
    if (provider == "google") return "google_id";
    if (provider == "facebook") return "facebook_id";
    if (provider == "apple") return "apple_id";
    throw std::invalid_argument("unknown identity provider");
}

std::optional<int64_t> SocialAccounts::FindUser(const std::string& provider,
                                                const std::string& subject) {
    Statement q =
        db_.Prepare(std::string("SELECT id FROM users WHERE ") + Column(provider) + " = ?");
    q.Bind(1, subject);
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
}

// Replaces the subject the column held before; other providers' columns stay as they are.
void SocialAccounts::Link(int64_t userId, const std::string& provider, const std::string& subject,
                          int64_t nowMs) {
    db_.Prepare(std::string("UPDATE users SET ") + Column(provider) +
                " = ?, updated_at = ? WHERE id = ?")
        .Bind(1, subject)
        .Bind(2, nowMs)
        .Bind(3, userId)
        .Run();
}

int64_t SocialAccounts::Create(const std::string& email, const std::string& emailKey,
                               const std::string& name, const std::string& provider,
                               const std::string& subject, int64_t nowMs) {
    // The account starts without a password, with level and terms agreement at 0. The provider's
    // column stands last, which makes subject the sixth bound value.
    db_.Prepare(std::string("INSERT INTO users (email, email_key, name, password_hash, "
                            "agree_terms_conditions, level, created_at, updated_at, ") +
                Column(provider) + ") VALUES (?, ?, ?, NULL, 0, 0, ?, ?, ?)")
        .Bind(1, email)
        .Bind(2, emailKey)
        .Bind(3, name)
        .Bind(4, nowMs)
        .Bind(5, nowMs)
        .Bind(6, subject)
        .Run();
    // Must follow the insert directly, since another insert on this connection would change the
    // id.
    return db_.LastInsertId();
}

}  // namespace server
