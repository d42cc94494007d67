/*
 * Runs the same store tests on SQLite and PostgreSQL, so that both show the same behaviour for
 * migrations, constraints, clamps, transactions and concurrent writers. Each test starts on an
 * empty store: those about raw SQL or migrations use a bare connection from Connect, the others
 * OpenStore, which also brings the schema up to date. Several close their first connection by
 * leaving a block and open another, so that what they check must come from the stored data and not
 * from memory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "server/store/SchemaMigrator.h"
#include "server/store/StoreError.h"
#include "tests/server/StoreBackendFixture.h"

namespace server_test {
namespace {

using server::Database;
using server::Migration;
using server::SchemaMigrator;

// Reads the first column of the first row, so it serves for SUM, MIN or a single value as well as
// COUNT. The query must give a row, since the result of Step is not looked at; an aggregate
// without GROUP BY does so even on an empty table.
int64_t CountRows(Database& db, const char* sql) {
    auto q = db.Prepare(sql);
    q.Step();
    return q.Int(0);
}

using StoreBackendsTest = StoreBackendTest;

TEST_P(StoreBackendsTest, MigrationsRunOnceEachAcrossReopens) {
    const Migration two[] = {
        {1, "a", "CREATE TABLE a (x INTEGER);"},
        {2, "b", "CREATE TABLE b (y INTEGER); INSERT INTO b VALUES (1);"},
    };
    // Repeats the first two steps, so that step 3 alone is pending when this list is applied to a
    // store at version 2.
    const Migration three[] = {two[0], two[1], {3, "c", "INSERT INTO b VALUES (2);"}};
    {
        auto db = Connect();
        // Apply returns how many steps it ran. The times 10, 11 and 12 differ to show which call
        // recorded a step.
        EXPECT_EQ(SchemaMigrator::Apply(*db, two, 10), 2);
        EXPECT_EQ(SchemaMigrator::Apply(*db, two, 11), 0);
    }
    auto db = Connect();
    EXPECT_EQ(SchemaMigrator::CurrentVersion(*db), 2);
    EXPECT_EQ(SchemaMigrator::Apply(*db, three, 12), 1);
    EXPECT_EQ(CountRows(*db, "SELECT COUNT(*) FROM b"), 2);  // step 2's insert ran once
    EXPECT_EQ(CountRows(*db, "SELECT COUNT(*) FROM schema_version"), 3);
    EXPECT_EQ(CountRows(*db, "SELECT applied_at FROM schema_version WHERE version = 3"), 12);
}

TEST_P(StoreBackendsTest, FailedMigrationLeavesTheStepBefore) {
    auto db = Connect();
    const Migration broken[] = {
        {1, "a", "CREATE TABLE a (x INTEGER);"},
        {2, "b", "CREATE TABLE b (y INTEGER); INSERT INTO nowhere VALUES (1);"},
    };
    // Each step commits on its own: step 1 is in before step 2 fails, so the version stays at 1
    // instead of going back to 0.
    EXPECT_THROW(SchemaMigrator::Apply(*db, broken, 0), server::StoreError);
    EXPECT_EQ(SchemaMigrator::CurrentVersion(*db), 1);
    // Step 2 rolled back whole: its table is not there.
    EXPECT_THROW(db->Prepare("SELECT * FROM b").Step(), server::StoreError);
}

TEST_P(StoreBackendsTest, RefusesAStoreFromANewerServerAndBadOrder) {
    auto db = Connect();
    const Migration two[] = {{1, "a", "SELECT 1;"}, {2, "b", "SELECT 1;"}};
    const Migration one[] = {{1, "a", "SELECT 1;"}};
    const Migration unordered[] = {{2, "b", "SELECT 1;"}, {1, "a", "SELECT 1;"}};
    SchemaMigrator::Apply(*db, two, 0);
    // The store is at version 2 and this list ends at 1, as when an older server opens a newer
    // store.
    EXPECT_THROW(SchemaMigrator::Apply(*db, one, 0), server::StoreError);
    EXPECT_THROW(SchemaMigrator::Apply(*db, unordered, 0), server::StoreError);
}

TEST_P(StoreBackendsTest, KeepsDataWhenReopenedAndRefusesATakenKey) {
    constexpr int64_t kNow = 1'700'000'000'123;  // past 32 bits, as every stored time is
    int64_t id = 0;
    {
        auto store = OpenStore();
        id = store->Users().Create({"A@b.co", "a@b.co", "A", "hash", 1}, kNow);
        EXPECT_THROW(store->Users().Create({"a@B.co", "a@b.co", "A2", "hash", 1}, kNow),
                     server::StoreConstraintError);
        // The refused row left no trace, and the next one is numbered on.
        EXPECT_GT(store->Users().Create({"c@d.co", "c@d.co", "C", "hash", 1}, kNow), id);
    }
    auto store = OpenStore();
    // Still one row for each migration: the second opening recorded none again.
    EXPECT_EQ(CountRows(store->Db(), "SELECT COUNT(*) FROM schema_version"),
              static_cast<int64_t>(server::ServerMigrations().size()));
    auto user = store->Users().FindByEmailKey("a@b.co");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, id);
    EXPECT_EQ(user->email, "A@b.co");
    EXPECT_FALSE(user->birthDate);
    // Read by plain SQL to see the column itself, where a 32-bit type could not have held kNow.
    auto at = store->Db().Prepare("SELECT created_at FROM users WHERE id = ?");
    at.Bind(1, id);
    ASSERT_TRUE(at.Step());
    EXPECT_EQ(at.Int(0), kNow);
}

TEST_P(StoreBackendsTest, ScoreTotalsSaturateAsIntegers) {
    auto store = OpenStore();
    const int64_t userId = store->Users().Create({"a@b.co", "a@b.co", "A", "hash", 1}, 5);
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // Leaves the score 10 and the correct answers 1 below the maximum. The next call adds 20 and
    // 5, so both would overflow and are held at kMax, while the answers, far from the limit, add
    // up as usual: 7 + 3 = 10.
    store->Scores().Add(userId, {0, kMax - 10, kMax - 1, 7});
    store->Scores().Add(userId, {0, 20, 5, 3});
    const server::ScoreRow row = store->Scores().Of(userId, 0);
    EXPECT_EQ(row.score, kMax);
    EXPECT_EQ(row.totalCorrects, kMax);
    EXPECT_EQ(row.totalAnswers, 10);
    if (!Postgres()) {
        // Past the largest integer SQLite would turn the column into a float.
        EXPECT_EQ(CountRows(store->Db(),
                            "SELECT COUNT(*) FROM user_scores WHERE typeof(score) = 'integer' AND "
                            "typeof(total_corrects) = 'integer'"),
                  1);
    }
}

TEST_P(StoreBackendsTest, ItemCountsStayWithinTheirBounds) {
    auto store = OpenStore();
    const int64_t userId = store->Users().Create({"a@b.co", "a@b.co", "A", "hash", 1}, 5);
    auto& users = store->Users();
    // The last two arguments are the bounds, here 0 and 5. "Vida" goes 2, 4, then 4 - 9 = -5 is
    // held at 0, and the last call gives 1. Were the -5 stored and clamped on reading, the count
    // would end at 0 instead.
    users.AddItem(userId, "Escudo", 7, 0, 5);  // a new row held at the top
    users.AddItem(userId, "Bomba", -3, 0, 5);  // and at the bottom
    users.AddItem(userId, "Vida", 2, 0, 5);
    users.AddItem(userId, "Vida", 2, 0, 5);  // the stored count adds up
    users.AddItem(userId, "Vida", -9, 0, 5);
    users.AddItem(userId, "Vida", 1, 0, 5);
    // The items come back by name, not in the order they were added.
    const std::vector<std::pair<std::string, int64_t>> expected{
        {"Bomba", 0}, {"Escudo", 5}, {"Vida", 1}};
    EXPECT_EQ(users.Items(userId), expected);
}

TEST_P(StoreBackendsTest, TrimmingLogsDropsTheOldestFirst) {
    auto store = OpenStore();
    int64_t lastId = 0;
    for (int i = 0; i < 5; ++i) {
        // Five logs of 100 bytes, 500 in all, with the loop index as the time received.
        const int64_t id = store->Logs().Add("d", "1", std::string(100, 'a' + i), i);
        EXPECT_GT(id, lastId) << "each log gets the next number";
        lastId = id;
    }
    // The limit itself is allowed: 500 bytes under a limit of 500 drop nothing.
    EXPECT_EQ(store->Logs().Trim(500), 0);
    // Whole logs go until the rest fits: 400 is still over 350, 300 is not, so the logs received
    // at 0 and 1 are dropped and 2 is the oldest left.
    EXPECT_EQ(store->Logs().Trim(350), 2);
    EXPECT_EQ(CountRows(store->Db(), "SELECT MIN(received_at) FROM uploaded_logs"), 2);
    EXPECT_EQ(CountRows(store->Db(), "SELECT SUM(size) FROM uploaded_logs"), 300);
    EXPECT_EQ(store->Logs().Trim(99), 3) << "a limit below the newest log drops it too";
}

TEST_P(StoreBackendsTest, PlayersOfTheFirstSchemaStartAtLevelZero) {
    {
        auto db = Connect();
        // Applies just the first migration, to build a store as it stood then. The later ones run
        // when OpenStore opens it below.
        SchemaMigrator::Apply(*db, server::ServerMigrations().first(1), 0);
        for (const char* key : {"a@b.co", "c@d.co"}) {
            // Written without a level, so the levels read at the end are not ones this insert
            // chose.
            db->Prepare(
                  "INSERT INTO users (email, email_key, name, created_at, updated_at) "
                  "VALUES (?, ?, 'A', 0, 0)")
                .Bind(1, key)
                .Bind(2, key)
                .Run();
        }
        // One of them had already scored enough to be level 1.
        const int64_t second = db->LastInsertId();
        // The score goes in category 0, which holds a player's totals.
        db->Prepare("INSERT INTO user_scores (user_id, category_id, score) VALUES (?, 0, 6000)")
            .Bind(1, second)
            .Run();
    }
    // The block above has closed its connection; opening the store now migrates the two players
    // already in it.
    auto store = OpenStore();
    EXPECT_EQ(store->Users().FindByEmailKey("a@b.co")->level, 0);
    EXPECT_EQ(store->Users().FindByEmailKey("c@d.co")->level, 1);
    // A player created on the finished schema starts at 0 too.
    EXPECT_EQ(
        store->Users().FindById(store->Users().Create({"e@f.co", "e@f.co", "E", "h", 1}, 0))->level,
        0);
}

TEST_P(StoreBackendsTest, BoundTextIsNeverSql) {
    auto store = OpenStore();
    // Holds what could break out of a quoted value or upset the parameters: a closing quote, a
    // second statement, a comment, the marks ? and $1, and a backslash.
    const std::string evil = "x'); DROP TABLE users; -- ? $1 \\";
    // Bound as address, key and name alike, and again in the lookup's condition below.
    store->Users().Create({evil, evil, evil, "h", 1}, 0);
    auto user = store->Users().FindByEmailKey(evil);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, evil);
    EXPECT_EQ(CountRows(store->Db(), "SELECT COUNT(*) FROM users"), 1);
}

TEST_P(StoreBackendsTest, TransactionsRollBackWholeAndDoNotNest) {
    auto store = OpenStore();
    auto& db = store->Db();
    // An exception of the caller's own undoes the work and comes out with its type unchanged.
    EXPECT_THROW(db.Transaction([&] {
        store->Users().Create({"a@b.co", "a@b.co", "A", "h", 1}, 0);
        throw std::runtime_error("halfway");
    }),
                 std::runtime_error);
    // A failed statement fails the whole transaction, and the store is usable after.
    EXPECT_THROW(db.Transaction([&] {
        store->Users().Create({"a@b.co", "a@b.co", "A", "h", 1}, 0);
        // The second row breaks the unique key, and the first, good by itself, must go with it:
        // the count below is 0, not 1.
        store->Users().Create({"a@b.co", "a@b.co", "A", "h", 1}, 0);
    }),
                 server::StoreConstraintError);
    EXPECT_EQ(CountRows(db, "SELECT COUNT(*) FROM users"), 0);
    // The inner call is refused, and the outer transaction must end with it, or the next one would
    // be refused as nested too.
    EXPECT_THROW(db.Transaction([&] { db.Transaction([] {}); }), server::StoreError);
    db.Transaction([&] { store->Users().Create({"a@b.co", "a@b.co", "A", "h", 1}, 0); });
    EXPECT_EQ(CountRows(db, "SELECT COUNT(*) FROM users"), 1);
}

TEST_P(StoreBackendsTest, ChangesCountTheRowsOfTheLastWrite) {
    auto store = OpenStore();
    auto& db = store->Db();
    for (const char* key : {"a@b.co", "c@d.co", "e@f.co"}) {
        store->Users().Create({key, key, "A", "h", 1}, 0);
    }
    db.Prepare("UPDATE users SET level = ? WHERE email_key <> ?")
        .Bind(1, 3)
        .Bind(2, "a@b.co")
        .Run();
    EXPECT_EQ(db.Changes(), 2);
    // No row has level 7. A write that touches nothing must set the count to 0, not leave the 2 of
    // the update before.
    db.Prepare("DELETE FROM users WHERE level = ?").Bind(1, 7).Run();
    EXPECT_EQ(db.Changes(), 0);
}

TEST_P(StoreBackendsTest, ReadsNullsNumbersAndText) {
    auto db = Connect();
    db->ExecScript("CREATE TABLE v (i INTEGER, r REAL, t TEXT)");
    // The smallest integer shows that the full 64 bits survive. The 6 is the text's length in
    // bytes, a, zero, b, space and two for é in UTF-8; without it the string would end at the zero
    // byte.
    db->Prepare("INSERT INTO v (i, r, t) VALUES (?, ?, ?)")
        .Bind(1, std::numeric_limits<int64_t>::min())
        .Bind(2, 0.1)
        .Bind(3, std::string("a\0b é", 6))
        .Run();
    // An empty optional binds as null, just as BindNull does.
    db->Prepare("INSERT INTO v (i, r, t) VALUES (?, ?, ?)")
        .BindNull(1)
        .Bind(2, std::optional<double>())
        .Bind(3, std::optional<std::string>())
        .Run();
    // Sorting on "i IS NULL" first puts the number before the null on both databases, whose
    // default places for nulls differ. The same test as a column is a boolean on PostgreSQL and an
    // integer on SQLite, and Int must read 0 or 1 from either.
    auto q = db->Prepare("SELECT i, r, t, i IS NULL FROM v ORDER BY i IS NULL, i");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.Int(0), std::numeric_limits<int64_t>::min());
    EXPECT_DOUBLE_EQ(q.Double(1), 0.1);
    EXPECT_FALSE(q.IsNull(2));
    EXPECT_EQ(q.Int(3), 0);
    ASSERT_TRUE(q.Step());
    EXPECT_FALSE(q.OptionalInt(0));
    EXPECT_TRUE(q.IsNull(1));
    EXPECT_FALSE(q.OptionalText(2));
    EXPECT_EQ(q.Int(3), 1);
    EXPECT_FALSE(q.Step());
    // Sums come back as integers whatever type the database gives them.
    EXPECT_EQ(CountRows(*db, "SELECT SUM(i) / 2 FROM v WHERE i IS NULL"), 0);
}

TEST_P(StoreBackendsTest, QuestionSyncKeepsIdsAndMovesTheVersionOnlyOnChange) {
    auto store = OpenStore();
    auto& questions = store->Questions();
    EXPECT_EQ(questions.Version(), 0);
    // Gives 0 for a text that is not in the active bank, which is how a retired question shows
    // below.
    auto idOf = [&](const std::string& text) {
        for (const auto& q : questions.AllActive()) {
            if (q.question == text) return q.id;
        }
        return int64_t(0);
    };

    auto counts = questions.Sync({{0, 1, "a?", "1", "2", "3"}, {0, 2, "b?", "1", "2", "3"}}, 1000);
    EXPECT_EQ(counts.added, 2);
    // The time given to Sync becomes the version when something changed.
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
    // Against the stored bank, "c?" is new, "a?" has another third option and "b?" is missing: one
    // of each count.
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.changed, 1);
    EXPECT_EQ(counts.retired, 1);
    // The time 500 lies behind the stored 1000, so the version becomes 1000 + 1. A version that
    // went back or stood still would hide the change from whoever compares it.
    EXPECT_EQ(questions.Version(), 1001);
    EXPECT_EQ(idOf("a?"), a);
    EXPECT_EQ(idOf("b?"), 0);
    EXPECT_GT(idOf("c?"), b) << "a retired id is never given again";
    // Counts the active questions, "a?" and "c?"; the retired "b?" keeps its id but is left out.
    EXPECT_EQ(questions.Count(), 2);

    // A question that comes back gets its old id.
    questions.Sync({{0, 1, "a?", "1", "2", "4"}, {0, 2, "b?", "1", "2", "3"}}, 3000);
    EXPECT_EQ(idOf("b?"), b);
    // 3000 is past 1001, so the time is taken as it is again.
    EXPECT_EQ(questions.Version(), 3000);

    // The same text twice is served once; the same text in two categories is two questions.
    counts = questions.Sync(
        {{0, 1, "a?", "1", "2", "4"}, {0, 1, "a?", "1", "2", "4"}, {0, 5, "a?", "1", "2", "4"}},
        4000);
    // "a?" in category 1 is already stored and its copy adds nothing, so the one in category 5 is
    // the single addition. With "b?" dropped, two remain.
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(questions.Count(), 2);
}

// The stores' SQL is SQLite's: an upsert names the stored row's columns bare,
// a clamp is MAX/MIN of two values, a missing row is ignored with OR IGNORE.
TEST_P(StoreBackendsTest, SqliteUpsertsAndClampsRunOnBoth) {
    auto db = Connect();
    db->ExecScript("CREATE TABLE tally (k TEXT PRIMARY KEY, n INTEGER NOT NULL, seen INTEGER)");
    auto add = [&](const char* key, int64_t n) {
        // The insert clamps the first value and the update clamps the sum, so both ways in respect
        // 100. ?1 and ?2 are numbered parameters, bound by the same numbers.
        db->Prepare(
              "INSERT INTO tally (k, n, seen) VALUES (?1, MIN(?2, 100), 1) ON CONFLICT(k) DO "
              "UPDATE SET n = MIN(n + excluded.n, 100), seen = IFNULL(seen, 0) + 1 WHERE n < 100")
            .Bind(1, key)
            .Bind(2, n)
            .Run();
    };
    // The row for "a" goes 40, 90, then 120 held at 100, with seen at 1, 2 and 3.
    add("a", 40);
    add("a", 50);
    add("a", 30);  // held at 100
    add("a", 5);   // refused by the WHERE: stays 100, seen 3 times
    // Clamped by the insert itself, as "b" has no row yet.
    add("b", 500);
    // "b" exists, so this is passed over without an error and n stays 100 instead of 1.
    db->Prepare("INSERT OR IGNORE INTO tally (k, n) VALUES (?, ?)").Bind(1, "b").Bind(2, 1).Run();
    auto q = db->Prepare("SELECT k, n, seen FROM tally ORDER BY k");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.Int(1), 100);
    EXPECT_EQ(q.Int(2), 3);
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.Text(0), "b");
    EXPECT_EQ(q.Int(1), 100);
    EXPECT_FALSE(q.Step());
}

// Two writers, each with its own connection, book the same records for one
// user, each record once from each side: every record counts exactly once
// (on PostgreSQL through serializable transactions run again on conflict).
TEST_P(StoreBackendsTest, ConcurrentWritersBookEachRecordOnce) {
    // Three threads share the work: a and c walk the records upwards side by side, and b comes
    // down to meet them, so both close races and late repeats occur.
    constexpr int kRecords = 300;
    int64_t userId = 0;
    {
        auto store = OpenStore();
        userId = store->Users().Create({"a@b.co", "a@b.co", "A", "h", 1}, 0);
    }
    const server::ProgressKey key{userId, "score", 0};
    std::atomic<int> booked{0};
    auto writer = [&](bool reversed) {
        // An exception leaving a thread's function would end the whole process, so it is turned
        // into a test failure here.
        try {
            auto store = OpenStore();
            for (int n = 0; n < kRecords; ++n) {
                // With 300 records, the reversed writer starts at offset 299 and ends at 0.
                const int64_t at = 1'700'000'000'000 + (reversed ? kRecords - 1 - n : n);
                bool mine = false;
                store->Db().Transaction([&] {
                    // Reset on each run of the body, which may be repeated after a conflict: a run
                    // that set it and was rolled back must not count if the next finds the record
                    // taken.
                    mine = false;
                    auto& ledger = store->Progress();
                    // The check, the record and the score share one transaction, so no other
                    // writer can book the record between the look and the write.
                    if (!ledger.GroupsHolding(key, {at}).empty()) return;
                    ledger.Record(key, {at}, "{}", 0);
                    store->Scores().Add(userId, {0, 1, 1, 1});
                    mine = true;
                });
                // Reached after the transaction has returned, so a booking is counted once it is
                // committed.
                if (mine) ++booked;
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    };
    std::thread a(writer, false), b(writer, true), c(writer, false);
    a.join();
    b.join();
    c.join();
    auto store = OpenStore();
    // The three totals must agree: fewer would mean a lost record, more a score added twice.
    EXPECT_EQ(booked.load(), kRecords);
    EXPECT_EQ(store->Progress().CountDates(key), kRecords);
    EXPECT_EQ(store->Scores().Of(userId, 0).score, kRecords);
}

// Instances of a cluster that start at the same moment on an empty store:
// the schema is made once and both open it.
TEST_P(StoreBackendsTest, StoresOpenedAtOnceMigrateOnce) {
    std::atomic<int> opened{0};
    auto open = [&] {
        try {
            // Opening runs the migrations, so the three threads race to create the same tables.
            auto store = OpenStore(7);
            // The same question from all three must also end as one, which the count at the end
            // checks.
            store->Questions().Sync({{0, 1, "a?", "1", "2", "3"}}, 1000);
            // Not reached if opening or syncing throws, so 3 means that each thread got through
            // both.
            ++opened;
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    };
    std::thread a(open), b(open), c(open);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(opened.load(), 3);
    auto store = OpenStore();
    EXPECT_EQ(CountRows(store->Db(), "SELECT COUNT(*) FROM schema_version"),
              static_cast<int64_t>(server::ServerMigrations().size()));
    EXPECT_EQ(store->Questions().Count(), 1);
}

// Runs each test above once per back end, with the back end's name in the test's name.
VORN_STORE_BACKENDS(StoreBackendsTest);

}  // namespace
}  // namespace server_test
