#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/store/Statement.h"

namespace server {

class DatabaseBackend;

// The address of a PostgreSQL database ("postgresql://host:port/name").
struct PostgresUrl {
    std::string value;
};

// One connection to the store: an SQLite file (the default) or a PostgreSQL
// database. SQL is written once, in the portable subset of docs/server.md;
// the PostgreSQL back end translates it. Used from one thread at a time (the
// server's I/O thread).
class Database {
  public:
    // An SQLite file, opened in WAL mode with foreign keys on.
    explicit Database(const std::filesystem::path& file);
    // A PostgreSQL database; throws StoreError when libpq is not built in.
    explicit Database(const PostgresUrl& url);
    // What the setting store.url names: a PostgreSQL address, an SQLite file
    // path, or nothing (`defaultFile`).
    Database(const std::string& storeUrl, const std::filesystem::path& defaultFile);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // True for "postgresql://" and "postgres://" addresses.
    static bool IsPostgresUrl(std::string_view text);
    // Whether this build can open PostgreSQL addresses.
    static bool PostgresBuiltIn();

    bool IsPostgres() const { return postgres_; }

    Statement Prepare(std::string_view sql);
    // Runs fixed SQL text written in this program (schema changes, pragmas).
    // Never pass text that holds outside input: that goes through Prepare+Bind.
    void ExecScript(const char* sql);

    // Runs `work` as one transaction; rolls back when it throws. On SQLite
    // writers take turns (BEGIN IMMEDIATE). On PostgreSQL it is serializable
    // and `work` runs again after a serialization failure, so it must start
    // from scratch each time: set, not add to, what it reports outside.
    void Transaction(const std::function<void()>& work);

    int64_t LastInsertId() const;
    int Changes() const;

    // `storeUrl` fit for a log line: a password in it is masked.
    static std::string Redacted(const std::string& storeUrl);

  private:
    std::unique_ptr<DatabaseBackend> backend_;
    bool postgres_ = false;
};

}  // namespace server
