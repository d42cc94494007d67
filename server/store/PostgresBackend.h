#pragma once

#include <memory>
#include <string>

#include "server/store/StoreBackend.h"

namespace server {

// A PostgreSQL connection through libpq. Without libpq in the build,
// PostgresAvailable() is false and OpenPostgres throws StoreError.
bool PostgresAvailable();
std::unique_ptr<DatabaseBackend> OpenPostgres(const std::string& url);

}  // namespace server
