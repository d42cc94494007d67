/*
 * Compares a store's recorded schema version with a list of migrations and runs the ones above it.
 * Apply validates the list and that version before it runs any step, then asks CurrentVersion
 * again inside each step's transaction, so two processes starting together don't run a step twice.
 */
#include "server/store/SchemaMigrator.h"

#include <string>

#include "engine/platform/Log.h"
#include "server/store/StoreError.h"

namespace server {

int SchemaMigrator::CurrentVersion(Database& db) {
    db.ExecScript(
        "CREATE TABLE IF NOT EXISTS schema_version ("
        " version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_at INTEGER NOT NULL)");
    // MAX over an empty table is NULL, so a new store reads as version 0.
    Statement query = db.Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    query.Step();
    return static_cast<int>(query.Int(0));
}

int SchemaMigrator::Apply(Database& db, std::span<const Migration> migrations, int64_t nowMs) {
    // Starting from 0 makes 1 the lowest version accepted; after the loop this holds the newest
    // known version.
    int previous = 0;
    for (const Migration& m : migrations) {
        if (m.version <= previous) throw StoreError("migrations out of order");
        previous = m.version;
    }
    const int current = CurrentVersion(db);
    if (current > previous) {
        throw StoreError("store schema version " + std::to_string(current) +
                         " is newer than this server (" + std::to_string(previous) + ")");
    }
    int applied = 0;
    for (const Migration& m : migrations) {
        if (m.version <= current) continue;
        // Set inside the transaction, so a step is logged and counted only once committed here.
        bool ran = false;
        db.Transaction([&] {
            // Another process on the same store may have run it since.
            ran = CurrentVersion(db) < m.version;
            if (!ran) return;
            db.ExecScript(m.sql);
            db.Prepare("INSERT INTO schema_version (version, name, applied_at) VALUES (?, ?, ?)")
                .Bind(1, m.version)
                .Bind(2, m.name)
                .Bind(3, nowMs)
                .Run();
        });
        if (!ran) continue;
        engine::Log::Info("store: applied migration " + std::to_string(m.version) + " (" + m.name +
                          ")");
        ++applied;
    }
    return applied;
}

}  // namespace server
