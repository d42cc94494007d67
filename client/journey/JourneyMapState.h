#pragma once

#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/journey/JourneyRules.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class GameObject;
}

namespace vorn {

class JourneyMap;

// The journey map's state, shared by its drawing, return animation and
// prize files; outside them it is read through JourneyMap's accessors.
struct JourneyMapState {
    engine::WeakRef<JourneyMap> instance;
    // The lock marker, which the drawing moves between the screen and the
    // map's content.
    engine::WeakRef<engine::GameObject> boxLock;
    JSON journey;
    std::string pin;
    // The last drawing: what the rules gave, and its stars per block.
    JourneyRules::Map map;
    std::vector<int> numStarsBlocks;
    bool journeyCompleted = false;
    int indexQuizPlayed = -1;
    int oldStarsQuizPlayed = 0;
    // A prize request is under way: a second tap sends nothing.
    bool collecting = false;

    static JourneyMapState& Get();
};

}  // namespace vorn
