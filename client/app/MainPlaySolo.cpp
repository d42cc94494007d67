// Main: the home screen's plain single-player and versus entries.

#include <string>
#include <vector>

#include "client/app/Main.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "client/rooms/RoomOffline.h"
#include "client/rooms/RoomOnline.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"

namespace vorn {

int Main::DrawCategory() {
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
    // with nothing playable the rooms themselves tell the player why (the
    // bank still loading, or missing).
    const int fixed = engine::Config::GetInt("home.soloCategory", 0);
    if (fixed > 0) return fixed;
    if (playable.empty()) return 1;
    return playable[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(playable.size())))];
}

void Main::PlaySolo(int numRounds) {
    RoomOffline* room = Room::offlineRoom();
    if (!room) {
        engine::Log::Error("Main.PlaySolo: no offline room");
        return;
    }
    room->numRounds = numRounds;
    room->EnterRoom(DrawCategory(), "");
}

void Main::PlayVersus() {
    RoomOnline* room = RoomOnline::Get();
    if (!room) {
        engine::Log::Error("Main.PlayVersus: no online room");
        return;
    }
    Global::Sound("click");
    if (room->status == RoomStatus::OFF_DISCONNECTED) {
        Msg::Alert("Falha de conexão",
                   "Não é possivel jogar modo contra sem conexão com o servidor");
        return;
    }
    // Already entering, waiting or playing: nothing more.
    if (room->status != RoomStatus::OFF) return;
    room->EnterRoom(DrawCategory(), "");
}

}  // namespace vorn
