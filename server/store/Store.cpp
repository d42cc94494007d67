/*
 * Opens the database and migrates its schema before the constructor returns. The folder is
 * prepared inside the initializer of db_, since it must exist before the file is opened. SQLite
 * migrates directly, while PostgreSQL migrates under an advisory lock.
 */
#include "server/store/Store.h"

#include "engine/platform/Log.h"
#include "server/store/SchemaMigrator.h"

namespace server {

namespace {
// Creates the folder the SQLite file will live in; a PostgreSQL URL creates none. The default path
// is returned in every case.
std::filesystem::path PrepareFolder(const std::string& storeUrl,
                                    const std::filesystem::path& dataDir) {
    if (storeUrl.empty()) {
        std::filesystem::create_directories(dataDir);
    } else if (!Database::IsPostgresUrl(storeUrl)) {
        const auto parent = std::filesystem::path(storeUrl).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
    }
    return dataDir / Store::kFileName;
}
}  // namespace

Store::Store(const std::filesystem::path& dataDir, int64_t nowMs) : Store("", dataDir, nowMs) {}

Store::Store(const std::string& storeUrl, const std::filesystem::path& dataDir, int64_t nowMs)
    : db_(storeUrl, PrepareFolder(storeUrl, dataDir)) {
    if (!storeUrl.empty()) engine::Log::Info("store: " + Database::Redacted(storeUrl));
    if (!db_.IsPostgres()) {
        SchemaMigrator::Apply(db_, ServerMigrations(), nowMs);
        return;
    }
    // Instances of a cluster that start together take turns: the second
    // finds the schema made and runs nothing.
    db_.ExecScript("SELECT pg_advisory_lock(7726001)");
    try {
        SchemaMigrator::Apply(db_, ServerMigrations(), nowMs);
    } catch (...) {
        // The lock belongs to the session, not to a transaction, so a failed migration must
        // release it explicitly.
        db_.ExecScript("SELECT pg_advisory_unlock(7726001)");
        throw;
    }
    db_.ExecScript("SELECT pg_advisory_unlock(7726001)");
}

}  // namespace server
