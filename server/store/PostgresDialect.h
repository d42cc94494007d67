#pragma once

#include <string>
#include <string_view>

namespace server {

// The store's SQL (the portable subset of SQLite's dialect, docs/server.md)
// as PostgreSQL takes it: `?` and `?N` become `$N`, INTEGER becomes BIGINT
// (times are milliseconds), an INTEGER PRIMARY KEY an identity column,
// REAL/BLOB their PostgreSQL types, two-argument MAX/MIN GREATEST/LEAST,
// IFNULL COALESCE, LIKE ILIKE (SQLite's LIKE ignores ASCII case) and
// INSERT OR IGNORE an INSERT ... ON CONFLICT DO NOTHING. Text in quotes and
// comments is left alone.
struct PostgresSql {
    std::string text;
    int parameters = 0;       // the highest $N used
    std::string insertTable;  // the table of a statement that starts INSERT INTO, lower case
    bool returning = false;   // the statement has a RETURNING clause
};

PostgresSql TranslateToPostgres(std::string_view sql);

}  // namespace server
