/*
 * Turns a user's stored score rows into one JSON object keyed by category id.
 */
#include "server/records/ScoresRecord.h"

namespace server {

namespace {
Json Entry(const ScoreRow& row) {
    return Json{{"score", row.score},
                {"total_corrects", row.totalCorrects},
                {"total_answers", row.totalAnswers}};
}
}  // namespace

Json ScoresRecord::Build(Store& store, int64_t userId) {
    Json scores = Json::object();
    // Stands in for a user without rows; a stored row for category 0 overwrites it in the loop.
    scores["0"] = Entry({0, 0, 0, 0});
    for (const ScoreRow& row : store.Scores().All(userId)) {
        scores[std::to_string(row.categoryId)] = Entry(row);
    }
    return scores;
}

}  // namespace server
