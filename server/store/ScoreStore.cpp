#include "server/store/ScoreStore.h"

namespace server {

void ScoreStore::Add(int64_t userId, const ScoreRow& added) {
    db_.Prepare(
           "INSERT INTO user_scores (user_id, category_id, score, total_corrects, total_answers) "
           "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(user_id, category_id) DO UPDATE SET "
           // Each sum is held at the largest 64-bit integer: past it SQLite
           // would turn the column into a float. The amounts are never negative.
           // The stored row's columns are named with their table: PostgreSQL
           // would not tell them from the proposed row's otherwise.
           "score = CASE WHEN user_scores.score > 9223372036854775807 - ?3 "
           "THEN 9223372036854775807 ELSE user_scores.score + ?3 END, "
           "total_corrects = CASE WHEN user_scores.total_corrects > 9223372036854775807 - ?4 "
           "THEN 9223372036854775807 ELSE user_scores.total_corrects + ?4 END, "
           "total_answers = CASE WHEN user_scores.total_answers > 9223372036854775807 - ?5 "
           "THEN 9223372036854775807 ELSE user_scores.total_answers + ?5 END")
        .Bind(1, userId)
        .Bind(2, added.categoryId)
        .Bind(3, added.score)
        .Bind(4, added.totalCorrects)
        .Bind(5, added.totalAnswers)
        .Run();
}

std::vector<ScoreRow> ScoreStore::All(int64_t userId) {
    Statement q = db_.Prepare(
        "SELECT category_id, score, total_corrects, total_answers FROM user_scores "
        "WHERE user_id = ? ORDER BY category_id");
    q.Bind(1, userId);
    std::vector<ScoreRow> rows;
    while (q.Step()) rows.push_back({q.Int(0), q.Int(1), q.Int(2), q.Int(3)});
    return rows;
}

ScoreRow ScoreStore::Of(int64_t userId, int64_t categoryId) {
    Statement q = db_.Prepare(
        "SELECT category_id, score, total_corrects, total_answers FROM user_scores "
        "WHERE user_id = ? AND category_id = ?");
    q.Bind(1, userId).Bind(2, categoryId);
    if (!q.Step()) return {categoryId, 0, 0, 0};
    return {q.Int(0), q.Int(1), q.Int(2), q.Int(3)};
}

}  // namespace server
