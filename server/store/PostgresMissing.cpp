#include "server/store/PostgresBackend.h"
#include "server/store/StoreError.h"

// Built instead of PostgresBackend.cpp when libpq is not found.
namespace server {

bool PostgresAvailable() {
    return false;
}

std::unique_ptr<DatabaseBackend> OpenPostgres(const std::string&) {
    throw StoreError("this vorn-server was built without PostgreSQL (libpq-dev)");
}

}  // namespace server
