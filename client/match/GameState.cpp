/*
 * Turns a match state into fixed text for log lines, one case for each enumerator and no default.
 */
#include "client/match/GameState.h"

namespace vorn {

const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::OFF:
            return "OFF";
        case GameState::START:
            return "START";
        case GameState::NEWROUND:
            return "NEWROUND";
        case GameState::SELECT_ITEM:
            return "SELECT_ITEM";
        case GameState::ITEM_SENDING:
            return "ITEM_SENDING";
        case GameState::SHOW_ITEMS_USES:
            return "SHOW_ITEMS_USES";
        case GameState::SELECT_OPTION:
            return "SELECT_OPTION";
        case GameState::ANSWERED:
            return "ANSWERED";
        case GameState::TIME_OVER:
            return "TIME_OVER";
        case GameState::ENDING:
            return "ENDING";
    }
    // Reached only by a value outside the enumerators, such as 10 cast to the type, so the result
    // is never null.
    return "?";
}

}  // namespace vorn
