#pragma once

#include <cstdint>
#include <vector>

#include "server/store/Database.h"

namespace server {

struct ScoreRow {
    int64_t categoryId = 0;  // 0 holds the totals over all categories
    int64_t score = 0;
    int64_t totalCorrects = 0;
    int64_t totalAnswers = 0;
};

// Each user's score and answer counts per category.
class ScoreStore {
  public:
    explicit ScoreStore(Database& db) : db_(db) {}

    // Adds to the row of (user, category), creating it at zero first. The
    // amounts are not negative; each sum stops at the largest 64-bit integer.
    void Add(int64_t userId, const ScoreRow& added);
    // The user's rows by category id; none for a user who has not scored.
    std::vector<ScoreRow> All(int64_t userId);
    // The row of one category, zero when there is none.
    ScoreRow Of(int64_t userId, int64_t categoryId);

  private:
    Database& db_;
};

}  // namespace server
