#include "server/store/DashboardSummary.h"

#include <string>
#include <vector>

namespace server {

namespace {

// One row per user with an answer to a current question of the quiz; the
// caller's condition narrows the answers further.
constexpr const char* kSumAnswers =
    "INSERT INTO quiz_dashboard_participants "
    "(quiz_id, user_id, answered, hits, first_at, last_at) "
    "SELECT a.quiz_id, a.user_id, COUNT(*), SUM(a.correct), MIN(a.answered_at), "
    "MAX(a.answered_at) "
    "FROM quiz_answers a JOIN quiz_questions q ON q.id = a.question_id "
    "WHERE q.position IS NOT NULL AND a.quiz_id = ? ";

}  // namespace

void DashboardSummary::Refresh(int64_t quizId, int64_t userId) {
    // One statement, the row updated in place. Should the user have no
    // answer to a current question (the one recorded is of a retired
    // question), nothing is summed and the row, which never counted that
    // answer, stays right as it is.
    db_.Prepare(std::string(kSumAnswers) +
                "AND a.user_id = ? GROUP BY a.quiz_id, a.user_id "
                "ON CONFLICT (quiz_id, user_id) DO UPDATE SET answered = excluded.answered, "
                "hits = excluded.hits, first_at = excluded.first_at, last_at = excluded.last_at")
        .Bind(1, quizId)
        .Bind(2, userId)
        .Run();
}

void DashboardSummary::Settle(int64_t quizId) {
    if (!SummedOverCurrentQuestions(quizId)) Rebuild(quizId);
}

bool DashboardSummary::SummedOverCurrentQuestions(int64_t quizId) {
    const auto ids = [&](const char* sql) {
        Statement q = db_.Prepare(sql);
        q.Bind(1, quizId);
        std::vector<int64_t> out;
        while (q.Step()) out.push_back(q.Int(0));
        return out;
    };
    return ids("SELECT id FROM quiz_questions WHERE quiz_id = ? AND position IS NOT NULL "
               "ORDER BY id") ==
           ids("SELECT question_id FROM quiz_dashboard_questions WHERE quiz_id = ? "
               "ORDER BY question_id");
}

void DashboardSummary::Rebuild(int64_t quizId) {
    db_.Prepare("DELETE FROM quiz_dashboard_participants WHERE quiz_id = ?").Bind(1, quizId).Run();
    db_.Prepare(std::string(kSumAnswers) + "GROUP BY a.quiz_id, a.user_id").Bind(1, quizId).Run();
    db_.Prepare("DELETE FROM quiz_dashboard_questions WHERE quiz_id = ?").Bind(1, quizId).Run();
    db_.Prepare(
           "INSERT INTO quiz_dashboard_questions (quiz_id, question_id) "
           "SELECT quiz_id, id FROM quiz_questions WHERE quiz_id = ? AND position IS NOT NULL")
        .Bind(1, quizId)
        .Run();
}

}  // namespace server
