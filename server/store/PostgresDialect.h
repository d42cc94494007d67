#pragma once

#include <string>
#include <string_view>

namespace server {

// The store's SQL (the portable subset of SQLite's dialect, docs/server.md)
// as PostgreSQL takes it: `?` and `?N` become `$N`, INTEGER becomes BIGINT
// (times are milliseconds), an INTEGER PRIMARY KEY an identity column,
// REAL/BLOB their PostgreSQL types and BOOLEAN a number (SQLite keeps 0 and
// 1), two-argument MAX/MIN GREATEST/LEAST, IFNULL COALESCE, INSTR STRPOS,
// LIKE ILIKE (SQLite's LIKE ignores ASCII case), INSERT OR IGNORE an
// INSERT ... ON CONFLICT DO NOTHING, and a bare column of the stored row in
// DO UPDATE SET gets its table's name. Text in quotes and comments is left
// alone.
struct PostgresSql {
    std::string text;
    int parameters = 0;       // the highest $N used
    std::string insertTable;  // the table of a statement that starts INSERT INTO, lower case
    bool returning = false;   // the statement has a RETURNING clause
};

PostgresSql TranslateToPostgres(std::string_view sql);

}  // namespace server
