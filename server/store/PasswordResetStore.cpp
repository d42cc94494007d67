#include "server/store/PasswordResetStore.h"

#include <openssl/crypto.h>

#include "server/util/SecureRandom.h"
#include "server/util/Sha256.h"

namespace server {

std::optional<std::string> PasswordResetStore::Issue(int64_t userId, int64_t nowMs,
                                                     int64_t lifetimeMs, int maxAttempts) {
    int64_t attempts = 0;
    {
        Statement q =
            db_.Prepare("SELECT expires_at, attempts FROM password_resets WHERE user_id = ?");
        q.Bind(1, userId);
        if (q.Step() && nowMs <= q.Int(0)) attempts = q.Int(1);  // the count of a live code stays
    }
    if (attempts >= maxAttempts) return std::nullopt;
    const std::string code = SecureRandom::Digits(8);
    db_.Prepare(
           "INSERT INTO password_resets (user_id, code_hash, expires_at, attempts) "
           "VALUES (?, ?, ?, ?) ON CONFLICT(user_id) DO UPDATE SET "
           "code_hash = excluded.code_hash, expires_at = excluded.expires_at, "
           "attempts = excluded.attempts")
        .Bind(1, userId)
        .Bind(2, Sha256::Hex(code))
        .Bind(3, nowMs + lifetimeMs)
        .Bind(4, attempts)
        .Run();
    return code;
}

PasswordResetStore::Outcome PasswordResetStore::Consume(int64_t userId, const std::string& code,
                                                        int64_t nowMs, int maxAttempts) {
    Statement q = db_.Prepare(
        "SELECT code_hash, expires_at, attempts FROM password_resets WHERE user_id = ?");
    q.Bind(1, userId);
    if (!q.Step()) return Outcome::None;
    const std::string storedHash = q.Text(0);
    const int64_t expiresAt = q.Int(1);
    const int64_t attempts = q.Int(2);
    q.Reset();  // done reading before writing (SessionStore::Find says why)
    auto drop = [&] {
        db_.Prepare("DELETE FROM password_resets WHERE user_id = ?").Bind(1, userId).Run();
    };
    if (nowMs > expiresAt) {
        drop();
        return Outcome::Expired;
    }
    if (attempts >= maxAttempts) return Outcome::Locked;
    const std::string givenHash = Sha256::Hex(code);
    if (storedHash.size() == givenHash.size() &&
        CRYPTO_memcmp(givenHash.data(), storedHash.data(), givenHash.size()) == 0) {
        drop();
        return Outcome::Accepted;
    }
    db_.Prepare("UPDATE password_resets SET attempts = attempts + 1 WHERE user_id = ?")
        .Bind(1, userId)
        .Run();
    return Outcome::Wrong;
}

}  // namespace server
