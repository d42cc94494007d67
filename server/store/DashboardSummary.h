#pragma once

#include <cstdint>

#include "server/store/Database.h"

namespace server {

// The rows a dashboard lists per participant (quiz_dashboard_participants):
// how many of the quiz's current questions they answered, their hits and the
// times of their first and last answer, summed from their answers. Kept in
// step where an answer is recorded; the questions a quiz's rows were summed
// over are kept with them (quiz_dashboard_questions), so that after an edit
// the next read sums them all again. A row stays when its user leaves the
// quiz (their answers stay too): readers join it to the participants.
class DashboardSummary {
  public:
    explicit DashboardSummary(Database& db) : db_(db) {}

    // Sums `userId`'s answers to the quiz again. Called in the transaction
    // that records one of them.
    void Refresh(int64_t quizId, int64_t userId);
    // Sums every participant's answers again unless the rows were summed
    // over the quiz's current questions.
    void Settle(int64_t quizId);

  private:
    bool SummedOverCurrentQuestions(int64_t quizId);
    void Rebuild(int64_t quizId);

    Database& db_;
};

}  // namespace server
