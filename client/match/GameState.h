#pragma once

#include <cstdint>

namespace vorn {

// Where the match screen stands in a round. START exists in the numbering
// only; the screen never enters it.
enum class GameState : std::int32_t {
    OFF = 0,
    START = 1,
    NEWROUND = 2,
    SELECT_ITEM = 3,
    ITEM_SENDING = 4,
    SHOW_ITEMS_USES = 5,
    SELECT_OPTION = 6,
    ANSWERED = 7,
    TIME_OVER = 8,
    ENDING = 9,
};

// "OFF", "NEWROUND", ... for log lines.
const char* GameStateName(GameState state);

}  // namespace vorn
