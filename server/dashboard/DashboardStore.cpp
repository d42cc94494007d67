#include "server/dashboard/DashboardStore.h"

#include <algorithm>
#include <cstdint>

#include "server/store/DashboardSummary.h"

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

// Walks a quiz's participants by user id beside rows read in the same order,
// so that each row learns whether its user is still a participant without a
// look-up of its own.
class ParticipantWalk {
  public:
    ParticipantWalk(Database& db, int64_t quizId)
        : q_(db.Prepare(
              "SELECT user_id FROM quiz_participants WHERE quiz_id = ? ORDER BY user_id")) {
        q_.Bind(1, quizId);
        more_ = q_.Step();
    }

    // For user ids asked in increasing order.
    bool Has(int64_t userId) {
        while (more_ && q_.Int(0) < userId) more_ = q_.Step();
        return more_ && q_.Int(0) == userId;
    }

  private:
    Statement q_;
    bool more_ = false;
};

// A quiz's summary rows by user id, read as a walk asks for them.
class SummaryWalk {
  public:
    SummaryWalk(Database& db, int64_t quizId)
        : q_(db.Prepare("SELECT user_id, hits, first_at, last_at FROM quiz_dashboard_participants "
                        "WHERE quiz_id = ? ORDER BY user_id")) {
        q_.Bind(1, quizId);
        more_ = q_.Step();
    }

    // Moves to the first row of `userId` or after; the users passed go to
    // `passed`. For user ids asked in increasing order.
    void SkipTo(int64_t userId, std::vector<int64_t>& passed) {
        while (more_ && q_.Int(0) < userId) {
            passed.push_back(q_.Int(0));
            more_ = q_.Step();
        }
    }
    bool At(int64_t userId) const { return more_ && q_.Int(0) == userId; }
    void Next() { more_ = more_ && q_.Step(); }
    int64_t Hits() const { return q_.Int(1); }
    int64_t FirstAt() const { return q_.Int(2); }
    int64_t LastAt() const { return q_.Int(3); }

  private:
    Statement q_;
    bool more_ = false;
};

}  // namespace

std::optional<DashboardQuiz> DashboardStore::FindQuiz(int64_t quizId) {
    Statement q = db_.Prepare("SELECT id, admin_id, name, image FROM quizzes WHERE id = ?");
    q.Bind(1, quizId);
    if (!q.Step()) return std::nullopt;
    return DashboardQuiz{q.Int(0), q.Int(1), q.Text(2), q.Text(3)};
}

std::vector<DashboardQuestion> DashboardStore::Questions(int64_t quizId) {
    DashboardSummary(db_).Settle(quizId);
    std::vector<DashboardQuestion> questions = CountRightAnswers(quizId);
    // The users who left, read beside the participants.
    std::vector<int64_t> left;
    Statement q = db_.Prepare(
        "SELECT user_id FROM quiz_dashboard_participants WHERE quiz_id = ? ORDER BY user_id");
    q.Bind(1, quizId);
    ParticipantWalk participants(db_, quizId);
    while (q.Step()) {
        if (!participants.Has(q.Int(0))) left.push_back(q.Int(0));
    }
    TakeOffAnswersOf(left, quizId, questions);
    return questions;
}

std::vector<DashboardParticipant> DashboardStore::Participants(int64_t quizId) {
    DashboardSummary(db_).Settle(quizId);
    // Room for every row first: one allocation instead of a dozen growing
    // copies of 10,000 records.
    Statement count =
        db_.Prepare("SELECT COUNT(*) FROM quiz_dashboard_participants WHERE quiz_id = ?");
    count.Bind(1, quizId);
    count.Step();
    std::vector<DashboardParticipant> participants;
    participants.reserve(static_cast<std::size_t>(count.Int(0)));
    ReadParticipants(
        quizId, [&](DashboardParticipant& p) { participants.push_back(std::move(p)); }, nullptr);
    return participants;
}

std::vector<DashboardQuestion> DashboardStore::Figures(int64_t quizId,
                                                       const ParticipantSink& each) {
    DashboardSummary(db_).Settle(quizId);
    std::vector<DashboardQuestion> questions = CountRightAnswers(quizId);
    std::vector<int64_t> left;
    ReadParticipants(quizId, each, &left);
    TakeOffAnswersOf(left, quizId, questions);
    return questions;
}

std::vector<DashboardQuestion> DashboardStore::CountRightAnswers(int64_t quizId) {
    // Every right answer given to each question, counted off
    // quiz_answers_by_result without reading the answers' rows.
    Statement q = db_.Prepare(
        "SELECT q.id, q.question, q.option0, q.option1, q.option2, q.correct_option, "
        "(SELECT COUNT(*) FROM quiz_answers a WHERE a.question_id = q.id AND a.correct = 1) "
        "FROM quiz_questions q "
        "WHERE q.quiz_id = ? AND q.position IS NOT NULL "
        "ORDER BY q.position");
    q.Bind(1, quizId);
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

void DashboardStore::ReadParticipants(int64_t quizId, const ParticipantSink& each,
                                      std::vector<int64_t>* left) {
    // The summary rows joined to the users, in the primary key's order (by
    // user), which needs no sort; a row whose user is no participant any
    // more is left out.
    Statement q = db_.Prepare(
        "SELECT s.user_id, u.name, u.thumbnail, s.first_at, s.last_at, s.hits "
        "FROM quiz_dashboard_participants s JOIN users u ON u.id = s.user_id "
        "WHERE s.quiz_id = ? "
        "ORDER BY s.user_id");
    q.Bind(1, quizId);
    ParticipantWalk participants(db_, quizId);
    while (q.Step()) {
        const int64_t userId = q.Int(0);
        if (!participants.Has(userId)) {
            if (left) left->push_back(userId);
            continue;
        }
        DashboardParticipant p{userId, q.Text(1), q.Text(2), q.Int(3), q.Int(4), q.Int(5)};
        each(p);
    }
}

void DashboardStore::TakeOffAnswersOf(const std::vector<int64_t>& users, int64_t quizId,
                                      std::vector<DashboardQuestion>& questions) {
    Statement q = db_.Prepare(
        "SELECT question_id FROM quiz_answers WHERE quiz_id = ? AND user_id = ? AND correct = 1");
    for (int64_t userId : users) {
        q.Bind(1, quizId).Bind(2, userId);
        while (q.Step()) {
            for (DashboardQuestion& d : questions) {
                if (d.id == q.Int(0)) --d.numCorrects;
            }
        }
        q.Reset();
    }
}

std::optional<DashboardJourney> DashboardStore::FindJourney(int64_t journeyId) {
    Statement q = db_.Prepare("SELECT id, admin_id, name, image FROM journeys WHERE id = ?");
    q.Bind(1, journeyId);
    if (!q.Step()) return std::nullopt;
    return DashboardJourney{q.Int(0), q.Int(1), q.Text(2), q.Text(3)};
}

std::vector<int64_t> DashboardStore::JourneyQuizIds(int64_t journeyId) {
    Statement q =
        db_.Prepare("SELECT quiz_id FROM journey_quizzes WHERE journey_id = ? ORDER BY position");
    q.Bind(1, journeyId);
    std::vector<int64_t> ids;
    while (q.Step()) ids.push_back(q.Int(0));
    return ids;
}

std::vector<std::vector<DashboardQuestion>> DashboardStore::JourneyFigures(
    int64_t journeyId, const std::vector<int64_t>& quizIds, const ParticipantSink& each) {
    DashboardSummary summary(db_);
    for (int64_t quizId : quizIds) summary.Settle(quizId);
    std::vector<std::vector<DashboardQuestion>> phases;
    for (int64_t quizId : quizIds) phases.push_back(CountRightAnswers(quizId));

    // The journey's participants and each phase's summary rows, all by user
    // id, walked side by side: a participant's rows are added up as they
    // meet, and a phase row with no participant is one who left.
    Statement people = db_.Prepare(
        "SELECT p.user_id, u.name, u.thumbnail FROM journey_participants p "
        "JOIN users u ON u.id = p.user_id WHERE p.journey_id = ? ORDER BY p.user_id");
    people.Bind(1, journeyId);
    std::vector<SummaryWalk> rows;
    rows.reserve(quizIds.size());
    for (int64_t quizId : quizIds) rows.emplace_back(db_, quizId);
    std::vector<std::vector<int64_t>> left(quizIds.size());
    while (people.Step()) {
        const int64_t userId = people.Int(0);
        DashboardParticipant p{userId, {}, {}, INT64_MAX, INT64_MIN, 0};
        bool answered = false;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            rows[k].SkipTo(userId, left[k]);
            if (!rows[k].At(userId)) continue;
            answered = true;
            p.hits += rows[k].Hits();
            p.startMs = std::min(p.startMs, rows[k].FirstAt());
            p.endMs = std::max(p.endMs, rows[k].LastAt());
            rows[k].Next();
        }
        if (!answered) continue;
        p.name = people.Text(1);
        p.thumbnail = people.Text(2);
        each(p);
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        rows[k].SkipTo(INT64_MAX, left[k]);
        TakeOffAnswersOf(left[k], quizIds[k], phases[k]);
    }
    return phases;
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
        "WHERE a.question_id = ? AND ("
        "EXISTS (SELECT 1 FROM quiz_participants p "
        "WHERE p.quiz_id = a.quiz_id AND p.user_id = a.user_id) OR "
        "EXISTS (SELECT 1 FROM journey_quizzes j JOIN journey_participants p "
        "ON p.journey_id = j.journey_id "
        "WHERE j.quiz_id = a.quiz_id AND p.user_id = a.user_id)) "
        "ORDER BY a.answered_at, a.user_id");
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
