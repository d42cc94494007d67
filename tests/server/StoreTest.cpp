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

int64_t CountRows(Database& db, const char* sql) {
    auto q = db.Prepare(sql);
    q.Step();
    return q.Int(0);
}

TEST(StoreTest, MigrationsRunOnceEachAcrossReopens) {
    TempFolder folder;
    const auto file = folder.Path() / "m.db";
    const Migration two[] = {
        {1, "a", "CREATE TABLE a (x INTEGER);"},
        {2, "b", "CREATE TABLE b (y INTEGER); INSERT INTO b VALUES (1);"},
    };
    const Migration three[] = {two[0], two[1], {3, "c", "INSERT INTO b VALUES (2);"}};
    {
        Database db(file);
        EXPECT_EQ(SchemaMigrator::Apply(db, two, 10), 2);
        EXPECT_EQ(SchemaMigrator::Apply(db, two, 11), 0);
    }
    {
        Database db(file);
        EXPECT_EQ(SchemaMigrator::CurrentVersion(db), 2);
        EXPECT_EQ(SchemaMigrator::Apply(db, three, 12), 1);
        EXPECT_EQ(CountRows(db, "SELECT COUNT(*) FROM b"), 2);  // step 2's insert ran once
        EXPECT_EQ(CountRows(db, "SELECT COUNT(*) FROM schema_version"), 3);
        EXPECT_EQ(CountRows(db, "SELECT applied_at FROM schema_version WHERE version = 3"), 12);
    }
}

TEST(StoreTest, FailedMigrationLeavesTheStepBefore) {
    TempFolder folder;
    Database db(folder.Path() / "m.db");
    const Migration broken[] = {
        {1, "a", "CREATE TABLE a (x INTEGER);"},
        {2, "b", "CREATE TABLE b (y INTEGER); INSERT INTO nowhere VALUES (1);"},
    };
    EXPECT_THROW(SchemaMigrator::Apply(db, broken, 0), server::StoreError);
    EXPECT_EQ(SchemaMigrator::CurrentVersion(db), 1);
    // Step 2 rolled back whole: its table is not there.
    EXPECT_THROW(db.Prepare("SELECT * FROM b"), server::StoreError);
}

TEST(StoreTest, RefusesAStoreFromANewerServerAndBadOrder) {
    TempFolder folder;
    Database db(folder.Path() / "m.db");
    const Migration two[] = {{1, "a", "SELECT 1;"}, {2, "b", "SELECT 1;"}};
    const Migration one[] = {{1, "a", "SELECT 1;"}};
    const Migration unordered[] = {{2, "b", "SELECT 1;"}, {1, "a", "SELECT 1;"}};
    SchemaMigrator::Apply(db, two, 0);
    EXPECT_THROW(SchemaMigrator::Apply(db, one, 0), server::StoreError);
    EXPECT_THROW(SchemaMigrator::Apply(db, unordered, 0), server::StoreError);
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
    const mode_t oldMask = ::umask(022);
    TempFolder folder;
    const auto file = folder.Path() / server::Store::kFileName;
    {
        server::Store store(folder.Path(), 0);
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

// SQLite turns an integer column that overflows into a float; the totals stop
// at the largest integer instead.
TEST(StoreTest, ScoreTotalsSaturateAsIntegers) {
    TempFolder folder;
    server::Store store(folder.Path(), 0);
    const int64_t userId = store.Users().Create({"a@b.co", "a@b.co", "A", "hash", 1}, 5);
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    store.Scores().Add(userId, {0, kMax - 10, kMax - 1, 7});
    store.Scores().Add(userId, {0, 20, 5, 3});
    const server::ScoreRow row = store.Scores().Of(userId, 0);
    EXPECT_EQ(row.score, kMax);
    EXPECT_EQ(row.totalCorrects, kMax);
    EXPECT_EQ(row.totalAnswers, 10);
    EXPECT_EQ(CountRows(store.Db(),
                        "SELECT COUNT(*) FROM user_scores WHERE typeof(score) = 'integer' AND "
                        "typeof(total_corrects) = 'integer'"),
              1);
}

TEST(StoreTest, TrimmingLogsDropsTheOldestFirst) {
    TempFolder folder;
    server::Store store(folder.Path(), 0);
    for (int i = 0; i < 5; ++i) store.Logs().Add("d", "1", std::string(100, 'a' + i), i);
    EXPECT_EQ(store.Logs().Trim(500), 0);
    EXPECT_EQ(store.Logs().Trim(350), 2);
    EXPECT_EQ(CountRows(store.Db(), "SELECT MIN(received_at) FROM uploaded_logs"), 2);
    EXPECT_EQ(CountRows(store.Db(), "SELECT SUM(size) FROM uploaded_logs"), 300);
    EXPECT_EQ(store.Logs().Trim(99), 3) << "a limit below the newest log drops it too";
}

TEST(StoreTest, PlayersOfTheFirstSchemaStartAtLevelZero) {
    TempFolder folder;
    {
        Database db(folder.Path() / server::Store::kFileName);
        SchemaMigrator::Apply(db, server::ServerMigrations().first(1), 0);
        for (const char* key : {"a@b.co", "c@d.co"}) {
            db.Prepare(
                  "INSERT INTO users (email, email_key, name, created_at, updated_at) "
                  "VALUES (?, ?, 'A', 0, 0)")
                .Bind(1, key)
                .Bind(2, key)
                .Run();
        }
        // One of them had already scored enough to be level 1.
        db.ExecScript("INSERT INTO user_scores (user_id, category_id, score) VALUES (2, 0, 6000)");
    }
    server::Store store(folder.Path(), 0);
    EXPECT_EQ(store.Users().FindByEmailKey("a@b.co")->level, 0);
    EXPECT_EQ(store.Users().FindByEmailKey("c@d.co")->level, 1);
    EXPECT_EQ(
        store.Users().FindById(store.Users().Create({"e@f.co", "e@f.co", "E", "h", 1}, 0))->level,
        0);
}

TEST(StoreTest, BoundTextIsNeverSql) {
    TempFolder folder;
    server::Store store(folder.Path(), 0);
    const std::string evil = "x'); DROP TABLE users; --";
    store.Users().Create({evil, evil, evil, "h", 1}, 0);
    auto user = store.Users().FindByEmailKey(evil);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, evil);
    EXPECT_EQ(CountRows(store.Db(), "SELECT COUNT(*) FROM users"), 1);
}

TEST(StoreTest, QuestionSyncKeepsIdsAndMovesTheVersionOnlyOnChange) {
    TempFolder folder;
    server::Store store(folder.Path(), 0);
    auto& questions = store.Questions();
    EXPECT_EQ(questions.Version(), 0);
    auto idOf = [&](const std::string& text) {
        for (const auto& q : questions.AllActive()) {
            if (q.question == text) return q.id;
        }
        return int64_t(0);
    };

    auto counts = questions.Sync({{0, 1, "a?", "1", "2", "3"}, {0, 2, "b?", "1", "2", "3"}}, 1000);
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(questions.Version(), 1000);
    const int64_t a = idOf("a?"), b = idOf("b?");
    EXPECT_LT(a, b) << "ids follow the order given";

    // The same bank again, at a later time: nothing changes.
    EXPECT_FALSE(
        questions.Sync({{0, 1, "a?", "1", "2", "3"}, {0, 2, "b?", "1", "2", "3"}}, 2000).Any());
    EXPECT_EQ(questions.Version(), 1000);

    // New options keep the id; a new text is a new question; a dropped one
    // leaves the bank. The clock went back: the version still moves on.
    counts = questions.Sync({{0, 1, "a?", "1", "2", "4"}, {0, 3, "c?", "1", "2", "3"}}, 500);
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.changed, 1);
    EXPECT_EQ(counts.retired, 1);
    EXPECT_EQ(questions.Version(), 1001);
    EXPECT_EQ(idOf("a?"), a);
    EXPECT_EQ(idOf("b?"), 0);
    EXPECT_GT(idOf("c?"), b) << "a retired id is never given again";
    EXPECT_EQ(questions.Count(), 2);

    // A question that comes back gets its old id.
    questions.Sync({{0, 1, "a?", "1", "2", "4"}, {0, 2, "b?", "1", "2", "3"}}, 3000);
    EXPECT_EQ(idOf("b?"), b);
    EXPECT_EQ(questions.Version(), 3000);

    // The same text twice is served once; the same text in two categories is two questions.
    counts = questions.Sync(
        {{0, 1, "a?", "1", "2", "4"}, {0, 1, "a?", "1", "2", "4"}, {0, 5, "a?", "1", "2", "4"}},
        4000);
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(questions.Count(), 2);
}

}  // namespace
}  // namespace server_test
