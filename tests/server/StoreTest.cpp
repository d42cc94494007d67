/*
 * Opens a store on a temporary folder and checks it from outside: by SQL on its database and by
 * the permission bits of its files. Both tests open the store twice on the same folder. The first
 * instance is destroyed at the end of its block, so the second open meets files that already
 * exist.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "server/store/Database.h"
#include "server/store/SchemaMigrator.h"
#include "server/store/Store.h"
#include "server/store/StoreError.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

using server::Database;
using server::Migration;
using server::SchemaMigrator;

// The result of Step is not checked, so `sql` must yield a row, as SELECT COUNT(*) does even on an
// empty table.
int64_t CountRows(Database& db, const char* sql) {
    auto q = db.Prepare(sql);
    q.Step();
    return q.Int(0);
}

TEST(StoreTest, ServerStoreIsWalAndKeepsDataWhenReopened) {
    TempFolder folder;
    int64_t id = 0;
    {
        server::Store store(folder.Path(), 0);
        id = store.Users().Create({"A@b.co", "a@b.co", "A", "hash", 1}, 5);
        EXPECT_THROW(store.Users().Create({"a@B.co", "a@b.co", "A2", "hash", 1}, 6),
                     server::StoreConstraintError);
    }
    server::Store store(folder.Path(), 0);
    auto mode = store.Db().Prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.Step());
    EXPECT_EQ(mode.Text(0), "wal");
    // One row per migration: the second open must not record them again.
    EXPECT_EQ(CountRows(store.Db(), "SELECT COUNT(*) FROM schema_version"),
              static_cast<int64_t>(server::ServerMigrations().size()));
    auto user = store.Users().FindByEmailKey("a@b.co");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, id);
    EXPECT_EQ(user->email, "A@b.co");
}

std::filesystem::perms ModeOf(const std::filesystem::path& file) {
    return std::filesystem::status(file).permissions() & std::filesystem::perms::all;
}

// Password hashes and session digests are in there: no other user may read
// the file or its WAL companions, whatever the umask, and files an older
// server left readable are tightened at open.
TEST(StoreTest, StoreFilesAreOwnerOnly) {
    constexpr auto kOwnerOnly =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    // Under 022 a file created with mode 0666 would come out as 0644, so owner-only bits cannot be
    // owed to the umask. The umask belongs to the whole process, hence the restore at the end.
    const mode_t oldMask = ::umask(022);
    TempFolder folder;
    const auto file = folder.Path() / server::Store::kFileName;
    {
        server::Store store(folder.Path(), 0);
        // A write with the store still open, so that the -wal and -shm files are there to check.
        store.Logs().Add("device", "1.0", "text", 5);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            auto path = file;
            path += suffix;
            ASSERT_TRUE(std::filesystem::exists(path)) << path;
            EXPECT_EQ(ModeOf(path), kOwnerOnly) << path;
        }
    }
    for (const char* suffix : {"", "-wal"}) {
        auto path = file;
        path += suffix;
        // Appending nothing keeps existing content and creates the file if it is missing, as the
        // -wal may be after SQLite's last connection closes.
        std::ofstream(path, std::ios::app).flush();
        std::filesystem::permissions(path, std::filesystem::perms(0644),
                                     std::filesystem::perm_options::replace);
    }
    {
        server::Store store(folder.Path(), 0);
        auto wal = file;
        wal += "-wal";
        EXPECT_EQ(ModeOf(file), kOwnerOnly);
        EXPECT_EQ(ModeOf(wal), kOwnerOnly);
    }
    ::umask(oldMask);
}

}  // namespace
}  // namespace server_test
