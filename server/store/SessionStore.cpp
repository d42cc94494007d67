/*
 * Issues session tokens and resolves them back to users. Create returns the token and stores its
 * hash; Find and the calls that revoke by token hash what they are given and match on that, so the
 * stored value cannot itself be presented as a token. Expiry is checked when Find looks a token
 * up.
 */
#include "server/store/SessionStore.h"

#include "server/util/SecureRandom.h"
#include "server/util/Sha256.h"

namespace server {

namespace {
constexpr std::size_t kTokenBytes = 32;
}

std::string SessionStore::Create(int64_t userId, const std::string& deviceId, int64_t nowMs) {
    const std::string token = SecureRandom::Hex(kTokenBytes);
    db_.Prepare(
           "INSERT INTO sessions (token_hash, user_id, device_id, created_at, last_used_at) "
           "VALUES (?, ?, ?, ?, ?)")
        .Bind(1, Sha256::Hex(token))
        .Bind(2, userId)
        .Bind(3, deviceId)
        .Bind(4, nowMs)
        .Bind(5, nowMs)
        .Run();
    return token;
}

std::optional<int64_t> SessionStore::Find(const std::string& token, int64_t nowMs,
                                          int64_t maxIdleMs) {
    if (token.empty()) return std::nullopt;
    const std::string hash = Sha256::Hex(token);
    Statement q = db_.Prepare("SELECT user_id, last_used_at FROM sessions WHERE token_hash = ?");
    q.Bind(1, hash);
    if (!q.Step()) return std::nullopt;
    const int64_t userId = q.Int(0);
    const int64_t lastUsed = q.Int(1);
    // Done reading before writing: an SQLite read left open could not become
    // a write once another connection (a second instance) has written.
    q.Reset();
    // A token idle for exactly maxIdleMs still passes: with a limit of 1000 and a last use at
    // 5000, 6000 is accepted and 6001 deletes the row.
    if (nowMs - lastUsed > maxIdleMs) {
        db_.Prepare("DELETE FROM sessions WHERE token_hash = ?").Bind(1, hash).Run();
        return std::nullopt;
    }
    // Each successful lookup restarts the idle period; created_at plays no part in expiry.
    db_.Prepare("UPDATE sessions SET last_used_at = ? WHERE token_hash = ?")
        .Bind(1, nowMs)
        .Bind(2, hash)
        .Run();
    return userId;
}

void SessionStore::Revoke(const std::string& token) {
    db_.Prepare("DELETE FROM sessions WHERE token_hash = ?").Bind(1, Sha256::Hex(token)).Run();
}

void SessionStore::RevokeAllForUser(int64_t userId) {
    db_.Prepare("DELETE FROM sessions WHERE user_id = ?").Bind(1, userId).Run();
}

// If keepToken is not a session of this user, nothing is spared.
void SessionStore::RevokeOthers(int64_t userId, const std::string& keepToken) {
    db_.Prepare("DELETE FROM sessions WHERE user_id = ? AND token_hash <> ?")
        .Bind(1, userId)
        .Bind(2, Sha256::Hex(keepToken))
        .Run();
}

}  // namespace server
