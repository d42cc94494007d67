#include "server/store/Store.h"

#include "server/store/SchemaMigrator.h"

namespace server {

namespace {
std::filesystem::path PrepareFolder(const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(dataDir);
    return dataDir / Store::kFileName;
}
}  // namespace

Store::Store(const std::filesystem::path& dataDir, int64_t nowMs) : db_(PrepareFolder(dataDir)) {
    SchemaMigrator::Apply(db_, ServerMigrations(), nowMs);
}

}  // namespace server
