#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Database.h"

namespace server {

struct StandingEntry {
    int64_t userId = 0;
    std::string name;
    int64_t level = 0;
    std::string thumbnail;
    int64_t score = 0;
    int64_t position = 0;  // 1 for the best
};

struct Standing {
    std::vector<StandingEntry> top;  // best first, at most the limit asked
    std::optional<StandingEntry> me;
};

// The standings of one category, read from the scores the progress ledger
// applied (user_scores; category 0 holds the totals). Players are ordered by
// score, highest first; equal scores go to the older account (lower id), so
// every player has one place and the places of the list are 1, 2, 3, ...
//
// Keeps its statements prepared for the one store it reads; they are reset
// after every use, so no read stays open between calls.
class StandingsQuery {
  public:
    // The top of a category: binds the category id and the length.
    static constexpr const char* kGameWideTopSql =
        "SELECT s.user_id, u.name, u.level, u.thumbnail, s.score FROM user_scores s "
        "JOIN users u ON u.id = s.user_id "
        "WHERE s.category_id = ? AND s.score > 0 ORDER BY s.score DESC, s.user_id LIMIT ?";

    explicit StandingsQuery(Database& db);

    bool Reads(const Database& db) const { return &db == &db_; }

    // Every player with a score above 0 in the category. `me` is the user's
    // place even far below the top; none when the user has not scored there.
    // One range of the index user_scores_standings for the top, and two
    // counts on the same index for the user's place.
    Standing GameWide(int64_t categoryId, int64_t userId, int limit);
    // The administrator and participants of the league (not the invited),
    // those without a score at 0; `me` when the user is one of them.
    Standing OfLeague(int64_t leagueId, int64_t categoryId, int64_t userId, int limit);

  private:
    Database& db_;
    Statement top_;
    Statement own_;
    Statement above_;
    Statement league_;
};

}  // namespace server
