// An author's quiz dashboard (the questions with their right answers and the
// participants with their times and hits, as "getQuizDashboard" answers once
// the caller is known to be the author) for a quiz of six questions answered
// by every participant, against a plain SQL count over the same answers.
// The baselines: COUNT(*) with SUM(correct) over the quiz's answers, the
// least that reads every answer once, and the same count grouped by
// participant, which also hands each participant's row out.
// VORN_DASHBOARD_PARTICIPANTS sets the number of participants (10,000 by
// default); each benchmark runs a bounded number of times. The first answer
// after an edit, which sums every participant's answers again, is measured
// on its own, and so is what the summary adds to recording an answer.
// A journey of three such quizzes (every participant in its first phase, a
// tenth in the other two) is measured the same way against the plain count
// over its phases' answers.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench/RatioReporter.h"
#include "bench/ShuffledRepetitions.h"
#include "engine/platform/Log.h"
#include "server/dashboard/DashboardReport.h"
#include "server/dashboard/DashboardStore.h"
#include "server/quiz/QuizStore.h"
#include "server/store/DashboardSummary.h"
#include "server/store/Database.h"
#include "server/store/Migration.h"
#include "server/store/SchemaMigrator.h"

namespace {

constexpr int kQuestions = 6;
// The journey's phases are quizzes 3 to 5.
constexpr int kFirstPhase = 3;
constexpr int kPhases = 3;
constexpr int64_t kStartMs = 1'700'000'000'000;

int Participants() {
    const char* text = std::getenv("VORN_DASHBOARD_PARTICIPANTS");
    const int n = text ? std::atoi(text) : 10000;
    return n > 0 ? n : 10000;
}

// A store holding one quiz with `participants` participants, each having
// answered every question, and a few thousand answers of another quiz.
struct Setup {
    std::filesystem::path root;
    std::unique_ptr<server::Database> db;
    server::DashboardQuiz quiz;
    server::DashboardJourney journey;
    int participants = Participants();

    Setup() {
        std::random_device entropy;
        root = std::filesystem::temp_directory_path() /
               ("vorn-dashboard-bench-" + std::to_string(::getpid()) + "-" +
                std::to_string(entropy()));
        std::filesystem::create_directories(root);
        db = std::make_unique<server::Database>(root / "vorn.db");
        server::SchemaMigrator::Apply(*db, server::ServerMigrations(), kStartMs);
        std::mt19937 random(7);
        db->Transaction([&] {
            const auto addUser = [&](int i) {
                db->Prepare(
                      "INSERT INTO users (id, email, email_key, name, thumbnail, created_at, "
                      "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)")
                    .Bind(1, i)
                    .Bind(2, "u" + std::to_string(i) + "@example.com")
                    .Bind(3, "u" + std::to_string(i) + "@example.com")
                    .Bind(4, "Participante " + std::to_string(i))
                    .Bind(5, "/users/" + std::to_string(i) + ".jpg")
                    .Bind(6, kStartMs)
                    .Bind(7, kStartMs)
                    .Run();
            };
            for (int i = 1; i <= participants + 1; ++i) addUser(i);
            for (int quizId = 1; quizId < kFirstPhase + kPhases; ++quizId) {
                db->Prepare(
                      "INSERT INTO quizzes (id, pin, admin_id, name, created_at, updated_at) "
                      "VALUES (?, ?, 1, 'Sala', ?, ?)")
                    .Bind(1, quizId)
                    .Bind(2, "PIN00" + std::to_string(quizId))
                    .Bind(3, kStartMs)
                    .Bind(4, kStartMs)
                    .Run();
                for (int q = 0; q < kQuestions; ++q) {
                    db->Prepare(
                          "INSERT INTO quiz_questions (id, quiz_id, position, question, option0, "
                          "option1, option2, correct_option) VALUES (?, ?, ?, ?, 'a', 'b', 'c', ?)")
                        .Bind(1, quizId * 100 + q)
                        .Bind(2, quizId)
                        .Bind(3, q)
                        .Bind(4, "Pergunta " + std::to_string(q))
                        .Bind(5, q % 3)
                        .Run();
                }
            }
            db->Prepare(
                  "INSERT INTO journeys (id, pin, admin_id, name, created_at, updated_at) "
                  "VALUES (1, 'JPIN01', 1, 'Jornada', ?, ?)")
                .Bind(1, kStartMs)
                .Bind(2, kStartMs)
                .Run();
            for (int k = 0; k < kPhases; ++k) {
                db->Prepare(
                      "INSERT INTO journey_quizzes (journey_id, position, quiz_id) VALUES (1, ?, "
                      "?)")
                    .Bind(1, k)
                    .Bind(2, kFirstPhase + k)
                    .Run();
            }
            server::Statement join = db->Prepare(
                "INSERT INTO quiz_participants (quiz_id, user_id, joined_at) VALUES (?, ?, ?)");
            server::Statement joinJourney = db->Prepare(
                "INSERT INTO journey_participants (journey_id, user_id, joined_at) "
                "VALUES (1, ?, ?)");
            server::Statement answer = db->Prepare(
                "INSERT INTO quiz_answers (question_id, user_id, quiz_id, chosen_option, correct, "
                "answered_at) VALUES (?, ?, ?, ?, ?, ?)");
            for (int u = 2; u <= participants + 1; ++u) {
                // The other quiz has a tenth of the players, so the count has
                // to pick; so do the journey's later phases.
                joinJourney.Bind(1, u).Bind(2, kStartMs + u).Run();
                joinJourney.Reset();
                for (int quizId = 1; quizId < kFirstPhase + kPhases; ++quizId) {
                    if (quizId != 1 && quizId != kFirstPhase && u % 10 != 0) continue;
                    if (quizId < kFirstPhase) {
                        join.Bind(1, quizId).Bind(2, u).Bind(3, kStartMs + u).Run();
                        join.Reset();
                    }
                    for (int q = 0; q < kQuestions; ++q) {
                        const int chosen = static_cast<int>(random() % 3);
                        answer.Bind(1, quizId * 100 + q)
                            .Bind(2, u)
                            .Bind(3, quizId)
                            .Bind(4, chosen)
                            .Bind(5, chosen == q % 3 ? 1 : 0)
                            .Bind(6, kStartMs + int64_t(u) * 1000 + q * 100)
                            .Run();
                        answer.Reset();
                    }
                }
            }
        });
        // The answers went in by hand rather than through the quiz store,
        // which keeps the participants' summary as it records them.
        for (int quizId = 1; quizId < kFirstPhase + kPhases; ++quizId) {
            server::DashboardSummary(*db).Settle(quizId);
        }
        db->ExecScript("ANALYZE");
        server::DashboardStore store(*db);
        quiz = store.FindQuiz(1).value();
        journey = store.FindJourney(1).value();
    }
    ~Setup() {
        db.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_QuizDashboard(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        server::Json answer = server::DashboardReport::Quiz(*s.db, s.quiz);
        if (answer["participants"].size() != static_cast<std::size_t>(s.participants)) {
            state.SkipWithError("the dashboard lost participants");
            break;
        }
        benchmark::DoNotOptimize(answer);
    }
}

// The first answer after the author edited the quiz: the participants'
// summary is summed again from the answers before it is read. The summary's
// record of its questions is dropped untimed, as an edit would leave it, and
// the log checkpointed afterwards so that the other benchmarks read the same
// file.
void BM_QuizDashboardAfterEdit(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        state.PauseTiming();
        s.db->Prepare("DELETE FROM quiz_dashboard_questions WHERE quiz_id = ?")
            .Bind(1, s.quiz.id)
            .Run();
        state.ResumeTiming();
        server::Json answer = server::DashboardReport::Quiz(*s.db, s.quiz);
        benchmark::DoNotOptimize(answer);
        state.PauseTiming();
        s.db->ExecScript("PRAGMA wal_checkpoint(TRUNCATE)");
        state.ResumeTiming();
    }
}

// What the summary adds to recording an answer: one answer recorded (a
// replay of a participant's first question) in its transaction, as the
// server does, and the summary's share of it alone. The log is checkpointed
// afterwards so that the other benchmarks read the same file.
void BM_RecordAnswer(benchmark::State& state) {
    Setup& s = TheSetup();
    server::QuizStore store(*s.db);
    int64_t now = kStartMs + 1'000'000'000;
    for (auto _ : state) {
        s.db->Transaction([&] { store.RecordAnswer(s.quiz.id, 100, 2, 0, true, ++now); });
    }
    s.db->ExecScript("PRAGMA wal_checkpoint(TRUNCATE)");
}

void BM_SummaryRefresh(benchmark::State& state) {
    Setup& s = TheSetup();
    server::DashboardSummary summary(*s.db);
    for (auto _ : state) {
        s.db->Transaction([&] { summary.Refresh(s.quiz.id, 2); });
    }
    s.db->ExecScript("PRAGMA wal_checkpoint(TRUNCATE)");
}

// The two aggregates alone, without the answer's JSON.
void BM_StoreQuestions(benchmark::State& state) {
    Setup& s = TheSetup();
    server::DashboardStore store(*s.db);
    for (auto _ : state) benchmark::DoNotOptimize(store.Questions(s.quiz.id));
}

void BM_StoreParticipants(benchmark::State& state) {
    Setup& s = TheSetup();
    server::DashboardStore store(*s.db);
    for (auto _ : state) benchmark::DoNotOptimize(store.Participants(s.quiz.id));
}

void BM_PlainCount(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        server::Statement q =
            s.db->Prepare("SELECT COUNT(*), SUM(correct) FROM quiz_answers WHERE quiz_id = ?");
        q.Bind(1, s.quiz.id);
        q.Step();
        benchmark::DoNotOptimize(q.Int(0) + q.Int(1));
    }
}

void BM_JourneyDashboard(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        server::Json answer = server::DashboardReport::Journey(*s.db, s.journey);
        if (answer["participants"].size() != static_cast<std::size_t>(s.participants)) {
            state.SkipWithError("the dashboard lost participants");
            break;
        }
        benchmark::DoNotOptimize(answer);
    }
}

void BM_JourneyPlainCount(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        server::Statement q = s.db->Prepare(
            "SELECT COUNT(*), SUM(correct) FROM quiz_answers WHERE quiz_id IN "
            "(SELECT quiz_id FROM journey_quizzes WHERE journey_id = ?)");
        q.Bind(1, s.journey.id);
        q.Step();
        benchmark::DoNotOptimize(q.Int(0) + q.Int(1));
    }
}

void BM_PlainCountByParticipant(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        server::Statement q = s.db->Prepare(
            "SELECT user_id, COUNT(*), SUM(correct) FROM quiz_answers WHERE quiz_id = ? "
            "GROUP BY user_id");
        q.Bind(1, s.quiz.id);
        int64_t sum = 0;
        while (q.Step()) sum += q.Int(0) + q.Int(1) + q.Int(2);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_QuizDashboard)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_QuizDashboardAfterEdit)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_RecordAnswer)->Unit(benchmark::kMicrosecond)->MinTime(0.3);
BENCHMARK(BM_SummaryRefresh)->Unit(benchmark::kMicrosecond)->MinTime(0.3);
BENCHMARK(BM_StoreQuestions)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_StoreParticipants)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_PlainCount)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_PlainCountByParticipant)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_JourneyDashboard)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_JourneyPlainCount)->Unit(benchmark::kMillisecond)->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    if (!InitializeWithShuffledRepetitions(argc, argv, 5)) return 1;
    std::printf("participants: %d, questions: %d\n", TheSetup().participants, kQuestions);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_QuizDashboard", "BM_PlainCount", "(target at most 2x)");
    reporter.PrintRatio("BM_QuizDashboard", "BM_PlainCountByParticipant");
    reporter.PrintRatio("BM_JourneyDashboard", "BM_JourneyPlainCount", "(target at most 2x)");
    benchmark::Shutdown();
    return 0;
}
