// Main: the home screen's plain single-player entry.

#include <string>
#include <vector>

#include "client/app/Main.h"
#include "client/net/Server.h"
#include "client/rooms/RoomOffline.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"

namespace vorn {

void Main::PlaySolo(int numRounds) {
    RoomOffline* room = Room::offlineRoom();
    if (!room) {
        engine::Log::Error("Main.PlaySolo: no offline room");
        return;
    }
    std::vector<int> playable;
    for (const auto& [id, lines] : Server::questionsCrude()) {
        if (lines.empty() || !Server::categories().HasKey(id)) continue;
        try {
            playable.push_back(std::stoi(id));
        } catch (const std::exception&) {
            // Only numbered categories hold a bank of their own.
        }
    }
    // The setting home.soloCategory fixes the category (demonstrations);
    // with nothing playable the room itself tells the player why (the bank
    // still loading, or missing).
    int categoryId = engine::Config::GetInt("home.soloCategory", 0);
    if (categoryId <= 0) {
        categoryId = playable.empty() ? 1
                                      : playable[static_cast<std::size_t>(engine::Random::Range(
                                            0, static_cast<int>(playable.size())))];
    }
    room->numRounds = numRounds;
    room->EnterRoom(categoryId, "");
}

}  // namespace vorn
