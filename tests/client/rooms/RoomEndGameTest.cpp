// The end-of-match sequence both rooms share: the synchronisation and the
// match screen's end display may finish in either order, and the
// continuation runs once, after both, before the screen closes.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/net/Request.h"
#include "engine/app/Engine.h"
#include "tests/client/rooms/OfflineRoomFixture.h"

namespace vorn::test {
namespace {

class RoomEndGameTest : public OfflineRoomFixture {
  protected:
    struct Ends {
        int runs = 0;
        GameState stateAtRun = GameState::OFF;
        bool lockedAtRun = true;
    };

    void Start(Ends& ends) {
        room->RoomEndGame(RoomOffline::END_MESSAGE, [&ends] {
            ++ends.runs;
            ends.stateAtRun = Game::state();
            ends.lockedAtRun = Global::isLockScreenOpen();
        });
    }

    // Frames on a clock that stands still until the synchronisation has
    // answered, so the end display cannot finish first.
    bool UntilSyncedWithTimeStill() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Global::isLockScreenOpen()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            clock->Step(0);
            engine::Engine::RunFrame();
            engine::HttpClient::Wait(5);
        }
        return true;
    }

    // Keeps the call queue busy with a call that never ends, so that the
    // synchronisation waits behind it until Release().
    void HoldQueue() {
        held_ =
            std::make_shared<Request>("http://127.0.0.1:9/held", JSON::Null(), nullptr, nullptr);
        held_->requestNum = -77;
        Server::SetRunningRequest(held_);
    }
    void Release() { Server::EndCurrentRequest(held_->requestNum); }

  private:
    std::shared_ptr<Request> held_;
};

TEST_F(RoomEndGameTest, TheContinuationRunsOnceAfterBothWhicheverEndsFirst) {
    enum class Order { SyncFirst, SyncFailsAtOnce, DisplayFirst };
    struct Case {
        const char* name;
        Order order;
        int syncWarnings;
    };
    const std::vector<Case> cases = {
        {"the synchronisation first", Order::SyncFirst, 0},
        {"the end display first", Order::DisplayFirst, 0},
        // Offline the synchronisation fails before the display has begun.
        {"offline, the failed synchronisation first", Order::SyncFailsAtOnce, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int warnings = CountClientLog("Some problem to get SyncWithServer!");
        if (c.order == Order::SyncFailsAtOnce) Server::SetOfflineMode(true);
        if (c.order == Order::DisplayFirst) HoldQueue();
        Ends ends;
        Start(ends);
        EXPECT_EQ(Game::state(), GameState::ENDING);

        if (c.order == Order::DisplayFirst) {
            EXPECT_TRUE(Global::isLockScreenOpen());
            driver->StepSeconds(3.0);
            // Shown and waited for, but the synchronisation has not answered.
            EXPECT_EQ(ends.runs, 0);
            EXPECT_TRUE(Global::isLockScreenOpen());
            Release();
            ASSERT_TRUE(Pump([&] { return ends.runs > 0; }));
        } else {
            ASSERT_TRUE(UntilSyncedWithTimeStill());
            EXPECT_EQ(ends.runs, 0);
            // "Partida\nEncerrada" is short: the display lasts 2.2 s.
            driver->StepSeconds(2.1);
            EXPECT_EQ(ends.runs, 0);
            driver->StepSeconds(0.2);
        }
        EXPECT_EQ(ends.runs, 1);
        // Run before the screen closes, with the screen unlocked.
        EXPECT_EQ(ends.stateAtRun, GameState::ENDING);
        EXPECT_FALSE(ends.lockedAtRun);
        EXPECT_EQ(Game::state(), GameState::OFF);
        EXPECT_EQ(CountClientLog("Some problem to get SyncWithServer!"), warnings + c.syncWarnings);
        driver->StepSeconds(5.0);
        EXPECT_EQ(ends.runs, 1);
    }
}

TEST_F(RoomEndGameTest, WithoutAUserDocumentTheLockDoesNotStay) {
    // The synchronisation signs out and never answers; the log-in screen
    // must still take touches.
    Server::ClearSession();
    Ends ends;
    Start(ends);
    driver->StepSeconds(3.0);
    EXPECT_FALSE(Global::isLockScreenOpen());
    EXPECT_EQ(ends.runs, 0);
}

}  // namespace
}  // namespace vorn::test
