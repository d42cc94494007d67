#include "server/dashboard/DashboardStore.h"

namespace server {

namespace {

// The options of a question row whose option columns start at `first`: a
// true/false question has no third option.
std::vector<std::string> Options(const Statement& q, int first) {
    std::vector<std::string> options{q.Text(first), q.Text(first + 1)};
    if (std::optional<std::string> third = q.OptionalText(first + 2)) {
        options.push_back(std::move(*third));
    }
    return options;
}

}  // namespace

std::optional<DashboardQuiz> DashboardStore::FindQuiz(int64_t quizId) {
    Statement q = db_.Prepare("SELECT id, admin_id, name, image FROM quizzes WHERE id = ?");
    q.Bind(1, quizId);
    if (!q.Step()) return std::nullopt;
    return DashboardQuiz{q.Int(0), q.Int(1), q.Text(2), q.Text(3)};
}

std::vector<DashboardQuestion> DashboardStore::Questions(int64_t quizId) {
    // Right answers are summed per question over the participants, each
    // participant's answers read from the index quiz_answers_for_dashboard
    // (the cross join keeps the participants outside, as the planner would
    // otherwise walk every answer of every quiz in question order).
    Statement q = db_.Prepare(
        "SELECT q.id, q.question, q.option0, q.option1, q.option2, q.correct_option, "
        "COALESCE(r.corrects, 0) "
        "FROM quiz_questions q LEFT JOIN ("
        "  SELECT a.question_id, SUM(a.correct) AS corrects "
        "  FROM quiz_participants p CROSS JOIN quiz_answers a "
        "  WHERE p.quiz_id = ? AND a.quiz_id = p.quiz_id AND a.user_id = p.user_id "
        "  GROUP BY a.question_id"
        ") r ON r.question_id = q.id "
        "WHERE q.quiz_id = ? AND q.position IS NOT NULL "
        "ORDER BY q.position");
    q.Bind(1, quizId).Bind(2, quizId);
    std::vector<DashboardQuestion> questions;
    while (q.Step()) {
        DashboardQuestion& d = questions.emplace_back();
        d.id = q.Int(0);
        d.quizId = quizId;
        d.question = q.Text(1);
        d.options = Options(q, 2);
        d.correctOption = q.Int(5);
        d.numCorrects = q.Int(6);
    }
    return questions;
}

std::vector<DashboardParticipant> DashboardStore::Participants(int64_t quizId) {
    // Aggregated per user from the index first, then each row checked
    // against the participants and joined to the users once. In the index's
    // order (by user), which needs no sort.
    Statement q = db_.Prepare(
        "SELECT r.user_id, u.name, u.thumbnail, r.first_at, r.last_at, r.hits "
        "FROM ("
        "  SELECT user_id, MIN(answered_at) AS first_at, MAX(answered_at) AS last_at, "
        "  SUM(correct) AS hits "
        "  FROM quiz_answers WHERE quiz_id = ? AND question_id IN ("
        "    SELECT id FROM quiz_questions WHERE quiz_id = ? AND position IS NOT NULL) "
        "  GROUP BY user_id"
        ") r "
        "JOIN quiz_participants p ON p.quiz_id = ? AND p.user_id = r.user_id "
        "JOIN users u ON u.id = r.user_id "
        "ORDER BY r.user_id");
    q.Bind(1, quizId).Bind(2, quizId).Bind(3, quizId);
    std::vector<DashboardParticipant> participants;
    while (q.Step()) {
        participants.push_back({q.Int(0), q.Text(1), q.Text(2), q.Int(3), q.Int(4), q.Int(5)});
    }
    return participants;
}

std::optional<DashboardQuestion> DashboardStore::FindQuestion(int64_t questionId) {
    Statement q = db_.Prepare(
        "SELECT q.id, q.quiz_id, z.admin_id, q.question, q.option0, q.option1, q.option2, "
        "q.correct_option "
        "FROM quiz_questions q JOIN quizzes z ON z.id = q.quiz_id WHERE q.id = ?");
    q.Bind(1, questionId);
    if (!q.Step()) return std::nullopt;
    DashboardQuestion d;
    d.id = q.Int(0);
    d.quizId = q.Int(1);
    d.adminId = q.Int(2);
    d.question = q.Text(3);
    d.options = Options(q, 4);
    d.correctOption = q.Int(7);
    return d;
}

std::vector<std::vector<int64_t>> DashboardStore::ChoicesByOption(
    const DashboardQuestion& question) {
    Statement q = db_.Prepare(
        "SELECT a.chosen_option, a.user_id FROM quiz_answers a "
        "JOIN quiz_participants p ON p.quiz_id = a.quiz_id AND p.user_id = a.user_id "
        "WHERE a.question_id = ? ORDER BY a.answered_at, a.user_id");
    q.Bind(1, question.id);
    std::vector<std::vector<int64_t>> byOption(question.options.size());
    while (q.Step()) {
        const int64_t option = q.Int(0);
        if (option >= 0 && option < static_cast<int64_t>(byOption.size())) {
            byOption[static_cast<std::size_t>(option)].push_back(q.Int(1));
        }
    }
    return byOption;
}

std::map<int64_t, int64_t> DashboardStore::ChosenOptions(int64_t userId,
                                                         const std::vector<int64_t>& questionIds) {
    Statement q =
        db_.Prepare("SELECT chosen_option FROM quiz_answers WHERE question_id = ? AND user_id = ?");
    std::map<int64_t, int64_t> chosen;
    for (int64_t id : questionIds) {
        q.Bind(1, id).Bind(2, userId);
        if (q.Step()) chosen[id] = q.Int(0);
        q.Reset();
    }
    return chosen;
}

}  // namespace server
