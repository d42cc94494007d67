#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/data/JSON.h"
#include "client/social/RankingBoard.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace vorn {

class League;

// The League screen's state, shared by its files (League.cpp, LeagueForm.cpp,
// LeagueView.cpp) and read by others through League's accessors.
struct LeagueState {
    engine::WeakRef<League> instance;
    JSONList adminLeagues;
    JSONList participantLeagues;
    JSONList inviteLeagues;
    std::optional<std::string> mode;
    JSON currentLeague = JSON::Null();
    std::optional<std::string> currentCatId;
    RankingBoard::Buttons catButtons;
    RankingBoard::Buttons leagueImagesBts;
};

LeagueState& LeagueData();

// The first object named `name` at or below `root`, depth first.
engine::GameObject* FindBelow(engine::GameObject* root, std::string_view name);

}  // namespace vorn
