// Game: the link to the category screen, which sits above the match.

#include <utility>

#include "client/match/Game.h"

namespace vorn {

namespace {

struct GameCategoryLinkState {
    std::function<void()> clearCategorySteps;
};
GameCategoryLinkState link;

}  // namespace

void Game::LinkClearCategorySteps(std::function<void()> clear) {
    link.clearCategorySteps = std::move(clear);
}

void Game::ClearCategorySteps() {
    if (link.clearCategorySteps) link.clearCategorySteps();
}

}  // namespace vorn
