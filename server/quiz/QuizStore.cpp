/*
 * Maps quizzes, questions, participants, plays and answers to SQL, binding values from position 1
 * and reading columns from 0. No method here opens a transaction, so a caller whose writes must
 * stand or fall together wraps them in one. A play runs from StartPlay through an AdvancePlay per
 * answer to EndPlay, while RecordAnswer keeps the answers apart from it, so they outlast the play.
 */
#include "server/quiz/QuizStore.h"

#include <cstddef>

#include "server/store/DashboardSummary.h"
#include "server/store/LikePattern.h"

namespace server {

namespace {

// ReadQuiz reads these by position, so the order here, in the SELECT of Lists and in ReadQuiz must
// change together.
constexpr const char* kQuizColumns = "id, pin, admin_id, name, image, type, version";

// `first` is the column where the seven quiz columns begin. The values fill QuizRow in the order
// its fields are declared. From 0 they take columns 0 to 6, which is why Lists finds its player
// count in column 7.
QuizRow ReadQuiz(const Statement& q, int first = 0) {
    return {q.Int(first),      q.Text(first + 1), q.Int(first + 2), q.Text(first + 3),
            q.Text(first + 4), q.Int(first + 5),  q.Int(first + 6)};
}

// Compares exactly, letter case and the order of options included: swapping two options makes a
// different question.
bool SameQuestion(const QuizQuestion& a, const QuizQuestion& b) {
    return a.question == b.question && a.options == b.options && a.correctOption == b.correctOption;
}

}  // namespace

std::optional<QuizRow> QuizStore::FindByPin(const std::string& pin) {
    Statement q =
        db_.Prepare(std::string("SELECT ") + kQuizColumns + " FROM quizzes WHERE pin = ?");
    q.Bind(1, pin);
    if (!q.Step()) return std::nullopt;
    return ReadQuiz(q);
}

// Leaves out type 2, the quizzes of journeys. COUNT without GROUP BY gives one row even for no
// match, so the result of Step needs no check.
int64_t QuizStore::CountByAdmin(int64_t adminId) {
    Statement q = db_.Prepare("SELECT COUNT(*) FROM quizzes WHERE admin_id = ? AND type <> 2");
    q.Bind(1, adminId);
    q.Step();
    return q.Int(0);
}

int64_t QuizStore::Create(int64_t adminId, const std::string& pin, const std::string& name,
                          const std::string& image, int64_t nowMs) {
    Statement q = db_.Prepare(
        "INSERT INTO quizzes (pin, admin_id, name, image, type, version, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, 0, 1, ?, ?) RETURNING id");
    q.Bind(1, pin).Bind(2, adminId).Bind(3, name).Bind(4, image).Bind(5, nowMs).Bind(6, nowMs);
    q.Step();
    const int64_t id = q.Int(0);
    // Steps the statement to its end so that it finishes; the id is read before, while its row is
    // still the current one.
    while (q.Step()) {
    }
    return id;
}

// Raises the version even when name and image stay the same. SetQuestions leaves the version
// alone, so it is this call that makes plays under way stale.
void QuizStore::UpdateHeader(int64_t quizId, const std::string& name, const std::string& image,
                             int64_t nowMs) {
    db_.Prepare(
           "UPDATE quizzes SET name = ?, image = ?, version = version + 1, updated_at = ? "
           "WHERE id = ?")
        .Bind(1, name)
        .Bind(2, image)
        .Bind(3, nowMs)
        .Bind(4, quizId)
        .Run();
}

void QuizStore::Delete(int64_t quizId) {
    db_.Prepare("DELETE FROM quizzes WHERE id = ?").Bind(1, quizId).Run();
}

// Retired questions have no position and are left out. SetQuestions numbers the live ones from 0
// without gaps, so an index into the result equals the stored position.
std::vector<QuizQuestionRow> QuizStore::Questions(int64_t quizId) {
    Statement q = db_.Prepare(
        "SELECT id, question, option0, option1, option2, correct_option FROM quiz_questions "
        "WHERE quiz_id = ? AND position IS NOT NULL ORDER BY position");
    q.Bind(1, quizId);
    std::vector<QuizQuestionRow> rows;
    while (q.Step()) {
        QuizQuestionRow row;
        row.id = q.Int(0);
        row.content.question = q.Text(1);
        row.content.options = {q.Text(2), q.Text(3)};
        // A NULL third option marks a question with two options; it must not turn into an empty
        // third one.
        if (!q.IsNull(4)) row.content.options.push_back(q.Text(4));
        row.content.correctOption = q.Int(5);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Gives each wanted question the first unclaimed row with equal content, or a new row. From A, B,
// C to C, A, D: C's row moves to position 0, A's to 1, D is inserted at 2 and B is left without a
// position. Run it in a transaction, since the quiz has no live questions right after the first
// update.
void QuizStore::SetQuestions(int64_t quizId, const std::vector<QuizQuestion>& wanted) {
    std::vector<QuizQuestionRow> current = Questions(quizId);
    // A row can be claimed once. If A is wanted twice and only one row holds it, the second A gets
    // a new row.
    std::vector<bool> kept(current.size(), false);
    // Positions are unique only among live rows; retire everything first.
    db_.Prepare("UPDATE quiz_questions SET position = NULL WHERE quiz_id = ?")
        .Bind(1, quizId)
        .Run();
    for (std::size_t position = 0; position < wanted.size(); ++position) {
        const QuizQuestion& q = wanted[position];
        bool reused = false;
        for (std::size_t i = 0; i < current.size(); ++i) {
            if (kept[i] || !SameQuestion(current[i].content, q)) continue;
            kept[i] = reused = true;
            db_.Prepare("UPDATE quiz_questions SET position = ? WHERE id = ?")
                .Bind(1, static_cast<int64_t>(position))
                .Bind(2, current[i].id)
                .Run();
            break;
        }
        if (reused) continue;
        Statement insert = db_.Prepare(
            "INSERT INTO quiz_questions "
            "(quiz_id, position, question, option0, option1, option2, correct_option) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)");
        // at() throws when there are fewer than two options, and by then the old positions are
        // already cleared. Parameter 6 is bound afterwards because it depends on whether a third
        // option exists.
        insert.Bind(1, quizId)
            .Bind(2, static_cast<int64_t>(position))
            .Bind(3, q.question)
            .Bind(4, q.options.at(0))
            .Bind(5, q.options.at(1))
            .Bind(7, q.correctOption);
        if (q.options.size() > 2) {
            insert.Bind(6, q.options[2]);
        } else {
            insert.BindNull(6);
        }
        insert.Run();
    }
}

// EXISTS rather than a join keeps a quiz to one row however the user is tied to it. The id settles
// the order of quizzes changed at the same moment, so the limit cuts at a stable place.
std::vector<QuizListRow> QuizStore::Lists(int64_t userId, const std::string& search, int limit) {
    Statement q = db_.Prepare(
        "SELECT q.id, q.pin, q.admin_id, q.name, q.image, q.type, q.version, "
        "(SELECT COUNT(*) FROM quiz_participants p WHERE p.quiz_id = q.id) "
        "FROM quizzes q "
        "WHERE (q.admin_id = ? OR EXISTS "
        "(SELECT 1 FROM quiz_participants p WHERE p.quiz_id = q.id AND p.user_id = ?)) "
        "AND LOWER(q.name) LIKE ? ESCAPE '\\' AND q.type <> 2 "  // 2: a journey's quiz
        "ORDER BY q.updated_at DESC, q.id DESC LIMIT ?");
    q.Bind(1, userId).Bind(2, userId).Bind(3, LikePattern::Holding(search)).Bind(4, limit);
    std::vector<QuizListRow> rows;
    while (q.Step()) rows.push_back({ReadQuiz(q), q.Int(7)});
    return rows;
}

int64_t QuizStore::Players(int64_t quizId) {
    Statement q = db_.Prepare("SELECT COUNT(*) FROM quiz_participants WHERE quiz_id = ?");
    q.Bind(1, quizId);
    q.Step();
    return q.Int(0);
}

// Joining again changes nothing: the first joined_at and the version already seen stay. A new
// participant starts at version 0, below the 1 that Create gives, meaning no play started yet.
void QuizStore::Join(int64_t quizId, int64_t userId, int64_t nowMs) {
    db_.Prepare(
           "INSERT INTO quiz_participants (quiz_id, user_id, joined_at, seen_version) "
           "VALUES (?, ?, ?, 0) ON CONFLICT (quiz_id, user_id) DO NOTHING")
        .Bind(1, quizId)
        .Bind(2, userId)
        .Bind(3, nowMs)
        .Run();
}

bool QuizStore::Leave(int64_t quizId, int64_t userId) {
    db_.Prepare("DELETE FROM quiz_participants WHERE quiz_id = ? AND user_id = ?")
        .Bind(1, quizId)
        .Bind(2, userId)
        .Run();
    // Must be read before EndPlay, whose own delete would replace the count.
    const bool left = db_.Changes() > 0;
    // Runs even when no participant was removed, as an author can have a play without having
    // joined.
    EndPlay(quizId, userId);
    return left;
}

std::optional<int64_t> QuizStore::SeenVersion(int64_t quizId, int64_t userId) {
    Statement q =
        db_.Prepare("SELECT seen_version FROM quiz_participants WHERE quiz_id = ? AND user_id = ?");
    q.Bind(1, quizId).Bind(2, userId);
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
}

// Changes nothing for a user who has not joined, so Join has to come first.
void QuizStore::SetSeenVersion(int64_t quizId, int64_t userId, int64_t version) {
    db_.Prepare("UPDATE quiz_participants SET seen_version = ? WHERE quiz_id = ? AND user_id = ?")
        .Bind(1, version)
        .Bind(2, quizId)
        .Bind(3, userId)
        .Run();
}

// Restarting overwrites the one row for this user and quiz: a play at position 3 with 2 hits goes
// back to 0 and 0, on the version given.
void QuizStore::StartPlay(int64_t quizId, int64_t userId, int64_t version, int64_t nowMs) {
    db_.Prepare(
           "INSERT INTO quiz_plays (quiz_id, user_id, version, next_position, hits, started_at) "
           "VALUES (?, ?, ?, 0, 0, ?) ON CONFLICT (quiz_id, user_id) DO UPDATE SET "
           "version = excluded.version, next_position = 0, hits = 0, "
           "started_at = excluded.started_at")
        .Bind(1, quizId)
        .Bind(2, userId)
        .Bind(3, version)
        .Bind(4, nowMs)
        .Run();
}

std::optional<QuizPlayRow> QuizStore::FindPlay(int64_t quizId, int64_t userId) {
    Statement q = db_.Prepare(
        "SELECT version, next_position, hits FROM quiz_plays WHERE quiz_id = ? AND user_id = ?");
    q.Bind(1, quizId).Bind(2, userId);
    if (!q.Step()) return std::nullopt;
    return QuizPlayRow{q.Int(0), q.Int(1), q.Int(2)};
}

// Counts up inside the statement, so no earlier read is written back. It knows nothing of the
// number of questions; the caller has to end the play after the last one.
void QuizStore::AdvancePlay(int64_t quizId, int64_t userId, bool hit) {
    db_.Prepare(
           "UPDATE quiz_plays SET next_position = next_position + 1, hits = hits + ? "
           "WHERE quiz_id = ? AND user_id = ?")
        .Bind(1, hit ? 1 : 0)
        .Bind(2, quizId)
        .Bind(3, userId)
        .Run();
}

void QuizStore::EndPlay(int64_t quizId, int64_t userId) {
    db_.Prepare("DELETE FROM quiz_plays WHERE quiz_id = ? AND user_id = ?")
        .Bind(1, quizId)
        .Bind(2, userId)
        .Run();
}

// The key is question and user, so playing a quiz again replaces the option, the verdict and the
// time instead of adding rows.
void QuizStore::RecordAnswer(int64_t quizId, int64_t questionId, int64_t userId,
                             int64_t chosenOption, bool correct, int64_t nowMs) {
    db_.Prepare(
           "INSERT INTO quiz_answers "
           "(question_id, user_id, quiz_id, chosen_option, correct, answered_at) "
           "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (question_id, user_id) DO UPDATE SET "
           "chosen_option = excluded.chosen_option, correct = excluded.correct, "
           "answered_at = excluded.answered_at")
        .Bind(1, questionId)
        .Bind(2, userId)
        .Bind(3, quizId)
        .Bind(4, chosenOption)
        .Bind(5, correct ? 1 : 0)
        .Bind(6, nowMs)
        .Run();
    // Comes after the write so that the summary can take in the new answer, and uses the same
    // database object, so it shares the caller's transaction.
    DashboardSummary(db_).Refresh(quizId, userId);
}

}  // namespace server
