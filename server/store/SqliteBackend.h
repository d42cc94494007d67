#pragma once

#include <filesystem>
#include <memory>

#include "server/store/StoreBackend.h"

namespace server {

// An SQLite file, opened in WAL mode with foreign keys on, owner-only.
std::unique_ptr<DatabaseBackend> OpenSqlite(const std::filesystem::path& file);

}  // namespace server
