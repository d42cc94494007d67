#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "client/data/JSON.h"
#include "client/match/GameState.h"

namespace vorn {

class Game;
class Room;

// The match state behind Game's accessors of the same names, shared by the
// files that make up Game (Game*.cpp) and included by nothing else.
struct GameMatchState {
    Game* instance = nullptr;
    Room* room = nullptr;
    std::string roomMode;
    GameState state = GameState::OFF;
    JSON newRoundResp = JSON::Null();
    float timeToAnswer = 0.f;
    float totalCounter = 0.f;
    float counterStartTime = 0.f;
    float percentBar = 1.f;
    int selectedOption = -1;
    JSONList effects;
    JSON items = JSON::Null();
    std::string selectedItem;
    std::string selectedTarget;
    bool frozen = false;
    std::map<std::string, int, std::less<>> idsToIndex;
    std::int64_t tickSinceStartApp = 0;
};

// Defined in Game.cpp.
extern GameMatchState match;

}  // namespace vorn
