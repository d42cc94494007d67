/*
 * Implements the store's database and statement interfaces on SQLite. OpenSqlite builds a
 * SqliteDatabase, which restricts the file's mode, opens it and applies the connection settings;
 * its Prepare hands out SqliteStatement objects that work on the same connection. Failing result
 * codes become StoreError, or StoreConstraintError when a constraint was broken.
 */
#include "server/store/SqliteBackend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/store/StoreError.h"

namespace server {

namespace {

// The message is the connection's latest error, so call this before any other SQLite call on it.
// The low byte of rc is the primary code: a unique violation reported as 2067 reduces to 19,
// SQLITE_CONSTRAINT.
[[noreturn]] void Fail(sqlite3* db, int rc, const char* what) {
    std::string message = std::string(what) + ": " + sqlite3_errmsg(db);
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) throw StoreConstraintError(message);
    throw StoreError(message);
}

// The store holds password hashes and session digests: owner-only. SQLite
// gives its -wal, -shm and -journal files the mode of the database file, so
// creating that one 0600 (before SQLite would create it 0644) covers them;
// files left by an older server are tightened too.
void MakeOwnerOnly(const std::filesystem::path& file) {
    // The mode given here applies only when the file is created; the fchmod below covers one that
    // already exists.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw StoreError("cannot open " + file.string() + ": " + std::strerror(errno));
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    // The error_code overloads don't throw, so a companion file that disappears meanwhile doesn't
    // stop the opening.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::path companion = file;
        companion += suffix;
        std::error_code ec;
        if (std::filesystem::exists(companion, ec)) {
            std::filesystem::permissions(
                companion, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                std::filesystem::perm_options::replace, ec);
        }
    }
}

// Owns its sqlite3_stmt but only borrows the connection.
class SqliteStatement final : public StatementBackend {
  public:
    SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
        // Compiles only the first statement in sql, as the tail pointer is null; scripts go
        // through ExecScript.
        const int rc =
            sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
        if (rc != SQLITE_OK) Fail(db, rc, "prepare");
    }
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    void BindInt(int index, int64_t value) override {
        Check(sqlite3_bind_int64(stmt_, index, value));
    }
    void BindDouble(int index, double value) override {
        Check(sqlite3_bind_double(stmt_, index, value));
    }
    void BindText(int index, std::string_view text) override {
        // SQLITE_TRANSIENT makes SQLite copy the text, so callers may bind a temporary such as a
        // freshly computed hash.
        Check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
    }
    void BindNull(int index) override { Check(sqlite3_bind_null(stmt_, index)); }

    bool Step() override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(db_, rc, "step");
    }
    // sqlite3_reset alone would keep the old parameters; clearing them leaves each one NULL until
    // bound again.
    void Reset() override {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

    bool IsNull(int column) const override {
        return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
    }
    // A NULL column reads as 0 here, so use IsNull where the difference matters.
    int64_t Int(int column) const override { return sqlite3_column_int64(stmt_, column); }
    double Double(int column) const override { return sqlite3_column_double(stmt_, column); }
    std::string Text(int column) const override {
        // Fetch the text before its size: the first call may convert the value, and the byte count
        // must describe the converted form.
        const auto* text = sqlite3_column_text(stmt_, column);
        const int size = sqlite3_column_bytes(stmt_, column);
        if (!text) return {};
        return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    }

  private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail(db_, rc, "bind");
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteDatabase final : public DatabaseBackend {
  public:
    explicit SqliteDatabase(const std::filesystem::path& file) {
        MakeOwnerOnly(file);
        // NOMUTEX drops SQLite's own lock on the connection, so two threads must not use it at the
        // same time.
        const int rc = sqlite3_open_v2(
            file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
            nullptr);
        if (rc != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and has to be
            // closed; it is null only when memory ran out.
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open " + file.string() + ": " + message);
        }
        sqlite3_busy_timeout(db_, 5000);
        // Turning a new file to WAL takes its lock without the busy handler:
        // processes that open one file at once wait for each other here.
        constexpr const char* kSetup =
            "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;";
        // Up to 500 tries with 10 ms sleeps, about 5 seconds of pauses. Success or an error other
        // than busy ends the loop.
        for (int attempt = 0; attempt < 500; ++attempt) {
            const int setup = sqlite3_exec(db_, kSetup, nullptr, nullptr, nullptr);
            if ((setup & 0xFF) != SQLITE_BUSY) break;
            sqlite3_sleep(10);
        }
        // Running the settings again is harmless and turns an error left by the loop into an
        // exception.
        ExecScript(kSetup);
    }
    // close_v2 puts off the real close until outstanding statements are finalized, so a statement
    // may outlive this object.
    ~SqliteDatabase() override { sqlite3_close_v2(db_); }

    std::unique_ptr<StatementBackend> Prepare(std::string_view sql) override {
        return std::make_unique<SqliteStatement>(db_, sql);
    }

    void ExecScript(const char* sql) override {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            std::string message = error ? error : sqlite3_errstr(rc);
            sqlite3_free(error);
            if ((rc & 0xFF) == SQLITE_CONSTRAINT) throw StoreConstraintError(message);
            throw StoreError(message);
        }
    }

    // BEGIN IMMEDIATE takes the write lock up front: writers from other
    // processes wait (busy timeout) instead of failing halfway.
    void Transaction(const std::function<void()>& work) override {
        // SQLite refuses a BEGIN inside a transaction, so work must not call Transaction on this
        // connection.
        ExecScript("BEGIN IMMEDIATE");
        try {
            work();
        } catch (...) {
            // Run directly rather than through ExecScript, so a failing rollback cannot replace
            // the exception being rethrown.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        ExecScript("COMMIT");
    }

    // Belongs to the connection, not to a statement: read it before another insert runs.
    int64_t LastInsertId() const override { return sqlite3_last_insert_rowid(db_); }
    int Changes() const override { return sqlite3_changes(db_); }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<DatabaseBackend> OpenSqlite(const std::filesystem::path& file) {
    return std::make_unique<SqliteDatabase>(file);
}

}  // namespace server
