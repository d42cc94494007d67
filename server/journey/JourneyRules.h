#pragma once

#include <cstdint>
#include <vector>

#include "server/journey/JourneyStore.h"

namespace server {

// The map's rules, as the client draws them: stars per quiz from the best
// result, a block opens at 7 stars of the block before it, a quiz opens when
// the one before it was completed with a hit. The server applies them to
// refuse plays of locked quizzes and prizes of unfinished journeys.
class JourneyRules {
  public:
    static constexpr int kMaxBlocks = 6;
    static constexpr int kQuizzesPerBlock = 3;
    static constexpr int kStarsToUnlock = 7;

    static int Stars(const JourneySlot& slot);
    // Whether slot `index` may be played now.
    static bool Playable(const std::vector<JourneySlot>& slots, std::size_t index);
    // The last block has 7 stars (and so every block before it).
    static bool Completed(const std::vector<JourneySlot>& slots);
};

}  // namespace server
