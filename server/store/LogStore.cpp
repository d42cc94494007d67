#include "server/store/LogStore.h"

namespace server {

int64_t LogStore::Add(const std::string& deviceId, const std::string& version,
                      const std::string& text, int64_t nowMs) {
    db_.Prepare(
           "INSERT INTO uploaded_logs (device_id, version, received_at, size, text) "
           "VALUES (?, ?, ?, ?, ?)")
        .Bind(1, deviceId)
        .Bind(2, version)
        .Bind(3, nowMs)
        .Bind(4, static_cast<int64_t>(text.size()))
        .Bind(5, text)
        .Run();
    return db_.LastInsertId();
}

int LogStore::Trim(int64_t maxBytes) {
    db_.Prepare(
           "DELETE FROM uploaded_logs WHERE id <= (SELECT id FROM "
           "(SELECT id, SUM(size) OVER (ORDER BY id DESC) AS kept FROM uploaded_logs) AS running "
           "WHERE kept > ?1 ORDER BY id DESC LIMIT 1)")
        .Bind(1, maxBytes)
        .Run();
    return db_.Changes();
}

}  // namespace server
