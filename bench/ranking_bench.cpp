// Standings: one "ranking" call (the function as the server runs it: fields
// read, rate limit, league check, the store's queries, the answer built)
// against a plain indexed SQL query of the same rows on a bare SQLite
// connection (the top of the category, the caller's row and the count of
// players above), both over the same store of VORN_RANKING_PLAYERS players
// (100,000) and VORN_RANKING_RECORDS progress records (1,000,000) summed into
// their scores. Each side asks for the same callers and categories in the
// same order; p50 and p99 of single calls are printed with their ratios.
// BM_BookMatch is one match's progress booked into the standings the way
// "userProgress" books it (the ledger, the category's and the total score).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/ShuffledRepetitions.h"
#include "engine/platform/Log.h"
#include "server/ServerContext.h"
#include "server/api/FunctionTable.h"
#include "server/api/InstructionQueue.h"
#include "server/auth/HashPool.h"
#include "server/content/Catalog.h"
#include "server/functions/MailOutbox.h"
#include "server/limits/SignInLimits.h"
#include "server/progress/ProgressApplier.h"
#include "server/progress/ProgressRecord.h"
#include "server/standings/RankingFunctions.h"
#include "server/standings/Standings.h"
#include "server/standings/StandingsQuery.h"
#include "server/store/Store.h"
#include "server/util/Clock.h"
#include "server/util/PasswordHasher.h"
#include "server/util/ServerSettings.h"

namespace {

// Fills a temporary store once, then times single calls against it and prints their percentiles.
// Setup owns the store, the server parts around it and a second, bare connection to the same file;
// the first benchmark to run builds it through TheSetup. BM_RankingCall and BM_PlainIndexedQuery
// walk the same list of asks from its start, while BM_BookMatch writes to the same tables and so
// changes the scores the other two read. Timed collects each call's time in latencies, which main
// reads after the runs, before it destroys the Setup.
constexpr int kCategories = 14;

// Unset, empty, zero, negative and non-numeric values all give the fallback, since strtol returns
// 0 for text without a number. It stops at the first character that is no digit, so "50x" gives
// 50.
long Setting(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    const long value = std::strtol(text, nullptr, 10);
    return value > 0 ? value : fallback;
}

struct Ask {
    int64_t userId;
    int64_t categoryId;
};

// The constructor builds the parts in the order they need each other, and the destructor takes
// them down by hand. The clock's lambda holds this, so a Setup must stay at one address; TheSetup
// keeps it on the heap.
struct Setup {
    std::filesystem::path root;
    // The server's time in milliseconds, which stands still except where BM_RankingCall moves it
    // on by a second per call.
    std::atomic<int64_t> now{1'700'000'000'000};
    server::ServerSettings settings;
    server::Clock clock{[this] { return now.load(); }};
    std::unique_ptr<server::Store> store;
    server::Catalog catalog;
    server::PasswordHasher hasher{1000};
    server::InstructionQueue instructions;
    std::unique_ptr<server::MailOutbox> outbox;
    boost::asio::io_context io;
    std::unique_ptr<server::HashPool> hashing;
    std::unique_ptr<server::SignInLimits> limits;
    std::unique_ptr<server::ServerContext> context;
    // Ends before the store: it holds prepared statements.
    std::unique_ptr<server::FunctionTable> functions = std::make_unique<server::FunctionTable>();
    // A separate read-only connection, so the baseline passes through none of the server's store
    // code. The three statements below belong to it and must be finalized before it closes.
    sqlite3* bare = nullptr;
    sqlite3_stmt* top = nullptr;
    sqlite3_stmt* own = nullptr;
    sqlite3_stmt* above = nullptr;
    std::vector<Ask> asks;
    std::vector<int64_t> players;
    // Raised before each booked match and never set back, so no two records carry the same
    // datetime, even across repeated runs. The first is 1'600'000'000'001, well before the
    // server's starting time.
    int64_t nextDate = 1'600'000'000'000;

    Setup() {
        // The random number is added to the process id so that a folder left by an earlier run
        // with the same id is not picked up again.
        std::random_device entropy;
        root =
            std::filesystem::temp_directory_path() /
            ("vorn-ranking-bench-" + std::to_string(::getpid()) + "-" + std::to_string(entropy()));
        std::filesystem::create_directories(root);
        engine::Log::SetEcho(false);
        settings.dataDir = root;
        store = std::make_unique<server::Store>(root, now.load());
        catalog = server::Catalog::Load(std::filesystem::path(VORN_SEED_DIR) / "catalog");
        outbox = std::make_unique<server::MailOutbox>(root / "outbox");
        hashing = std::make_unique<server::HashPool>(io.get_executor(), 1, 1, 1);
        limits = std::make_unique<server::SignInLimits>(settings, clock);
        // Comes after the store, catalog, outbox, hash pool and limits, because all of them are
        // handed over here.
        context.reset(new server::ServerContext{settings,
                                                *store,
                                                clock,
                                                hasher,
                                                instructions,
                                                *outbox,
                                                catalog,
                                                *hashing,
                                                *limits,
                                                "",
                                                {}});
        server::Standings::Register(*functions);
        Fill();
        // Opened after Fill, so that this connection finds the finished rows and the ANALYZE
        // statistics when it prepares its statements.
        OpenBare();
    }

    // Players, then progress records summed into their scores per category
    // and in the totals (category 0), as the ledger leaves them.
    void Fill() {
        const long playerCount = Setting("VORN_RANKING_PLAYERS", 100'000);
        const long recordCount = Setting("VORN_RANKING_RECORDS", 1'000'000);
        const auto started = std::chrono::steady_clock::now();
        // The fixed seed gives the same scores and the same asks on each run with the same
        // library, so results can be compared. Adding, removing or reordering draws changes all
        // the data that follows.
        std::mt19937_64 random(7);
        server::Database& db = store->Db();
        // One transaction for all players; without it SQLite would commit every row on its own,
        // which is far slower.
        db.Transaction([&] {
            server::Statement insert = db.Prepare(
                "INSERT INTO users (email, email_key, name, level, created_at, updated_at) "
                "VALUES (?, ?, ?, 0, 0, 0) RETURNING id");
            for (long i = 0; i < playerCount; ++i) {
                const std::string email = "p" + std::to_string(i) + "@example.com";
                insert.Bind(1, email).Bind(2, email).Bind(3, "Jogador " + std::to_string(i));
                insert.Step();
                // The id comes from the RETURNING row, so it must be read before Reset. The scores
                // and asks below refer to players by these ids.
                players.push_back(insert.Int(0));
                insert.Reset();
            }
        });
        // Keyed by user and category. A user with 120 points in category 5 and 80 in category 2
        // ends with three entries: 120, 80 and 200 under category 0. A record therefore adds at
        // most two rows, and a player without records has none.
        std::map<std::pair<int64_t, int64_t>, int64_t> sums;
        std::uniform_int_distribution<std::size_t> who(0, players.size() - 1);
        std::uniform_int_distribution<int64_t> category(1, kCategories);
        std::uniform_int_distribution<int64_t> points(0, 300);
        for (long i = 0; i < recordCount; ++i) {
            const int64_t user = players[who(random)];
            const int64_t score = points(random);
            sums[{user, category(random)}] += score;
            sums[{user, 0}] += score;
        }
        db.Transaction([&] {
            server::Statement insert = db.Prepare(
                "INSERT INTO user_scores (user_id, category_id, score, total_corrects, "
                "total_answers) VALUES (?, ?, ?, 0, 0)");
            for (const auto& [key, score] : sums) {
                insert.Bind(1, key.first).Bind(2, key.second).Bind(3, score).Run();
                insert.Reset();
            }
        });
        // Run once the rows are in place, so that SQLite's planner chooses indexes from the real
        // row counts.
        db.ExecScript("ANALYZE");
        // Callers spread over the whole table: the top, the middle, the end.
        for (int i = 0; i < 4096; ++i)
            asks.push_back({players[who(random)], category(random) % 15});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("store: %zu players, %ld progress records, %zu score rows, filled in %.1f s\n",
                    players.size(), recordCount, sums.size(), seconds);
    }

    void OpenBare() {
        const std::string file = (root / server::Store::kFileName).string();
        if (sqlite3_open_v2(file.c_str(), &bare, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open the store");
        }
        // Uses the server's own SQL constant instead of a copy, so a change to that query reaches
        // the baseline too.
        sqlite3_prepare_v2(bare, server::StandingsQuery::kGameWideTopSql, -1, &top, nullptr);
        sqlite3_prepare_v2(bare,
                           "SELECT s.score, u.name, u.level, u.thumbnail FROM user_scores s "
                           "JOIN users u ON u.id = s.user_id WHERE s.user_id = ? AND "
                           "s.category_id = ?",
                           -1, &own, nullptr);
        // Counts the players with a higher score, plus those with the same score and a smaller id.
        // With 300 for id 4 and 250 for ids 2 and 7, player 7 gets 1 + 1 = 2 players ahead and
        // player 2 gets 1 + 0 = 1.
        sqlite3_prepare_v2(bare,
                           "SELECT (SELECT COUNT(*) FROM user_scores WHERE category_id = ? AND "
                           "score > ?) + (SELECT COUNT(*) FROM user_scores WHERE category_id = ? "
                           "AND score = ? AND user_id < ?)",
                           -1, &above, nullptr);
    }

    // Statements are finalized first because sqlite3_close refuses to close a connection that
    // still has some. The resets are explicit since members would otherwise be destroyed only
    // after this body, when the folder has already been removed from under the open store.
    ~Setup() {
        sqlite3_finalize(top);
        sqlite3_finalize(own);
        sqlite3_finalize(above);
        sqlite3_close(bare);
        functions.reset();
        context.reset();
        limits.reset();
        hashing.reset();
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

// A pointer rather than a function static, so that main decides when the store is closed and
// deleted. The library calls a benchmark function several times while it settles the iteration
// count, and all those calls share one filled store.
std::unique_ptr<Setup> theSetup;
Setup& TheSetup() {
    if (!theSetup) theSetup = std::make_unique<Setup>();
    return *theSetup;
}

// Single-call times (microseconds) of each benchmark, over all its runs.
std::map<std::string, std::vector<double>> latencies;

// Sorts its own copy, so the caller's times keep their order. The index is rounded down: with 10
// values, p 0.99 gives 8.91 and so the ninth smallest. An empty list gives 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

template <class F>
void Timed(benchmark::State& state, const char* name, F&& once) {
    std::vector<double>& times = latencies[name];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        once();
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.counters["p50_us"] = Percentile(times, 0.5);
    state.counters["p99_us"] = Percentile(times, 0.99);
}

void BM_RankingCall(benchmark::State& state) {
    Setup& s = TheSetup();
    // Looked up once, outside the timing; only the handler's own work is measured.
    const server::FunctionTable::Entry* entry = s.functions->Find("ranking");
    std::size_t i = 0;
    std::size_t entries = 0;
    Timed(state, "BM_RankingCall", [&] {
        // Wraps round after the last ask, so call 4096 uses asks[0] again. Both sides start at 0
        // and so put the same questions in the same order.
        const Ask ask = s.asks[i++ % s.asks.size()];
        // A second apart, so the limit per second never refuses the calls.
        s.now += 1000;
        const server::Json fields = {{"categoryId", std::to_string(ask.categoryId)}};
        server::CallContext call{*s.context, fields, ask.userId, "", "", "", "", "", {}};
        server::Json answer;
        // The answer is built inside finish(), so that work counts towards the call. It is read on
        // the next line, which relies on the handler calling back before it returns.
        entry->handler(call, [&](server::FunctionTable::Finish finish) { answer = finish(); });
        entries += answer["ranking"].size();
        benchmark::DoNotOptimize(answer);
    });
    // Average number of ranking rows per call. The baseline reports the same counter, which shows
    // whether both sides fetched equally long lists.
    state.counters["entries"] = static_cast<double>(entries) / static_cast<double>(i);
}

void BM_PlainIndexedQuery(benchmark::State& state) {
    Setup& s = TheSetup();
    std::size_t i = 0;
    std::size_t entries = 0;
    Timed(state, "BM_PlainIndexedQuery", [&] {
        const Ask ask = s.asks[i++ % s.asks.size()];
        std::string name, thumbnail;
        int64_t sum = 0;
        sqlite3_bind_int64(s.top, 1, ask.categoryId);
        sqlite3_bind_int(s.top, 2, server::RankingFunctions::kLength);
        while (sqlite3_step(s.top) == SQLITE_ROW) {
            // The sum has no meaning of its own; it makes the baseline read every number in the
            // row and keeps the compiler from dropping the reads.
            sum += sqlite3_column_int64(s.top, 0) + sqlite3_column_int64(s.top, 2) +
                   sqlite3_column_int64(s.top, 4);
            // Copied because SQLite's text pointer is valid only until the next step or reset.
            name.assign(reinterpret_cast<const char*>(sqlite3_column_text(s.top, 1)));
            thumbnail.assign(reinterpret_cast<const char*>(sqlite3_column_text(s.top, 3)));
            ++entries;
        }
        // A statement must be reset before it can be bound again, which happens on the next call.
        sqlite3_reset(s.top);
        sqlite3_bind_int64(s.own, 1, ask.userId);
        sqlite3_bind_int64(s.own, 2, ask.categoryId);
        // A player without a score in this category has no row here, and the count of players
        // above is then skipped.
        if (sqlite3_step(s.own) == SQLITE_ROW) {
            const int64_t score = sqlite3_column_int64(s.own, 0);
            // Category and score are bound twice because each of the two subqueries has its own
            // placeholders: 1 and 2 for the higher scores, 3 to 5 for the ties.
            sqlite3_bind_int64(s.above, 1, ask.categoryId);
            sqlite3_bind_int64(s.above, 2, score);
            sqlite3_bind_int64(s.above, 3, ask.categoryId);
            sqlite3_bind_int64(s.above, 4, score);
            sqlite3_bind_int64(s.above, 5, ask.userId);
            sqlite3_step(s.above);
            sum += sqlite3_column_int64(s.above, 0);
            sqlite3_reset(s.above);
        }
        sqlite3_reset(s.own);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(name);
    });
    state.counters["entries"] = static_cast<double>(entries) / static_cast<double>(i);
}

// One versus match's score (the most it can give) for a random player,
// applied through the progress ledger in its own transaction.
void BM_BookMatch(benchmark::State& state) {
    // The generator starts from the same seed whenever the library calls this function, so each
    // run books the same sequence of players and categories on top of the scores earlier runs
    // left.
    Setup& s = TheSetup();
    std::mt19937_64 random(11);
    std::uniform_int_distribution<std::size_t> who(0, s.players.size() - 1);
    std::uniform_int_distribution<int64_t> category(1, kCategories);
    Timed(state, "BM_BookMatch", [&] {
        const server::Json record = {{"type", "score"},
                                     {"datetime", ++s.nextDate},
                                     {"info",
                                      {{"score", 300},
                                       {"total_corrects", 12},
                                       {"total_answers", 12},
                                       {"type", "VERSUS"},
                                       {"categoryId", category(random)}}}};
        const auto parsed = server::ProgressRecord::Parse(record);
        const int64_t user = s.players[who(random)];
        // The commit happens inside the timed call, so the cost of making the booking last is part
        // of the result.
        s.store->Db().Transaction([&] {
            server::ProgressApplier applier(*s.context, user, 300);
            if (applier.Apply(*parsed.record).outcome !=
                server::ProgressApplier::Outcome::Applied) {
                state.SkipWithError("the match was not booked");
            }
        });
    });
}

BENCHMARK(BM_RankingCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainIndexedQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BookMatch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    InitializeInterleaved(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const auto& ours = latencies["BM_RankingCall"];
    const auto& plain = latencies["BM_PlainIndexedQuery"];
    // A filter on the command line may leave out either side; its list is then empty and there is
    // no ratio to print.
    if (!ours.empty() && !plain.empty()) {
        for (double p : {0.5, 0.99}) {
            const double a = Percentile(ours, p);
            const double b = Percentile(plain, p);
            std::printf(
                "ranking call / plain indexed query, p%02.0f: %.0f us / %.0f us = %.2fx "
                "(target 1.50x or less)\n",
                p * 100, a, b, a / b);
        }
    }
    if (const auto& book = latencies["BM_BookMatch"]; !book.empty()) {
        std::printf("booking one match into the standings: p50 %.0f us, p99 %.0f us\n",
                    Percentile(book, 0.5), Percentile(book, 0.99));
    }
    // Closes the store and deletes its folder here, not during the destruction of globals after
    // main returns.
    theSetup.reset();
    benchmark::Shutdown();
    return 0;
}
