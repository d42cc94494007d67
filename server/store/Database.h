#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "server/store/Statement.h"

struct sqlite3;

namespace server {

// One SQLite connection, opened in WAL mode with foreign keys on. Used from
// one thread at a time (the server's I/O thread).
class Database {
  public:
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Statement Prepare(std::string_view sql);
    // Runs fixed SQL text written in this program (schema changes, pragmas).
    // Never pass text that holds outside input: that goes through Prepare+Bind.
    void ExecScript(const char* sql);

    // Runs `work` inside BEGIN IMMEDIATE ... COMMIT; rolls back when it throws.
    void Transaction(const std::function<void()>& work);

    int64_t LastInsertId() const;
    int Changes() const;

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace server
