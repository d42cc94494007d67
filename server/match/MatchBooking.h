#pragma once

#include <cstdint>
#include <random>

#include "server/ServerContext.h"
#include "server/api/Json.h"
#include "server/match/Seat.h"

namespace server {

// Books a person's versus match through the progress ledger that
// "userProgress" uses, so it counts exactly once: the match score (times
// MatchRules::kBookedFactor) and the all-correct bonus in the category, the
// prize and the ten-wins bonus in the totals, the prize items, and a win.
// Returns the "EndGame" extras for that person.
class MatchBooking {
  public:
    MatchBooking(ServerContext& server, std::mt19937& random) : server_(server), random_(random) {}

    // `position` in the final ranking (0 = winner); `finished`: still in the
    // match at its end (a player who left gets the points of the rounds
    // played, no prize, bonus or win).
    Json Book(const Seat& seat, int position, int64_t categoryId, int rounds, bool finished,
              int64_t endMs);

    // The ledger type that counts versus wins.
    static constexpr const char* kWinType = "versusWin";

  private:
    ServerContext& server_;
    std::mt19937& random_;
};

}  // namespace server
