#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "client/core/Global.h"
#include "client/match/Game.h"
#include "client/match/Room.h"
#include "client/net/Server.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The two completions of the end sequence; the second one to arrive runs
// the continuation, whatever the order.
struct EndJoin {
    bool synced = false;
    bool shown = false;
    bool ran = false;
    std::function<void()> cbEndGame;

    void Done(bool EndJoin::*which) {
        this->*which = true;
        if (!synced || !shown || ran) return;
        ran = true;
        if (cbEndGame) cbEndGame();
        if (Game::instance()) Game::instance()->CloseScreen();
    }
};

}  // namespace

void Room::RoomEndGame(const std::string& message, std::function<void()> cbEndGame) {
    auto join = std::make_shared<EndJoin>();
    join->cbEndGame = std::move(cbEndGame);

    Global::LockScreen(true);
    const bool signedIn = Server::userStorage() != nullptr;
    Server::SyncWithServer(JSON::Rec({{"user", 1}, {"scores", 1}}), [join](bool ok) {
        Global::LockScreen(false);
        if (!ok) engine::Log::Warning("Some problem to get SyncWithServer!");
        join->Done(&EndJoin::synced);
    });
    // Without a user document the synchronisation signs out and never
    // answers; the lock must not stay over the log-in screen.
    if (!signedIn) Global::LockScreen(false);

    if (Game::instance() == nullptr) {
        engine::Log::Error("RoomEndGame: no match screen");
        join->Done(&EndJoin::shown);
        return;
    }
    Game::instance()->EndGame(message, [join] { join->Done(&EndJoin::shown); });
}

}  // namespace vorn
