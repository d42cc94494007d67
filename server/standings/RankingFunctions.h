#pragma once

#include "server/api/FunctionTable.h"

namespace server {

// "ranking": the standings of one category, game-wide or of one league the
// caller is in: {"ranking": [{id, name, level, thumbnail, score}, ...] best
// first, "me": {position, score} or false}.
class RankingFunctions {
  public:
    // Entries in one answer; the user's own place comes apart.
    static constexpr int kLength = 50;
    // Rankings one account may ask for per second (one per category tap).
    static constexpr int kCallsPerSecond = 10;

    static void Register(FunctionTable& table);
};

}  // namespace server
