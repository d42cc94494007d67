// Leaving a match from the match screen: only during a match, only after
// the player confirms, and always ending on the home screen.

#include <string>
#include <vector>

#include "tests/client/match/GameFixture.h"

namespace vorn::test {
namespace {

using gamefixture::GameScreenTest;

class GameLeaveTest : public GameScreenTest {
  protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        SignUp("ana@example.com");
        // The session's start-up leaves the loading overlay to the home screen.
        Global::LoadScreen(false);
        driver->StepSeconds(1.0);
    }

    static bool HomeOpen() {
        auto it = ScreenUI::root()->screens.find("Home");
        return it != ScreenUI::root()->screens.end() && it->second && it->second->isOpen;
    }

    // The leave button, then the answer to the confirmation.
    void Leave(bool confirm) {
        Tap("top/btBack");
        ASSERT_TRUE(Msg::IsOpen());
        EXPECT_EQ(Msg::GetTitle(), "Sair da sala");
        EXPECT_EQ(Msg::GetText(), "Tem certeza que deseja sair?");
        Msg::CloseMsg(confirm);
        // The answer's action runs once the box has closed.
        ASSERT_TRUE(driver->RunUntil([] { return !Msg::IsOpen(); }, 1.0));
    }
};

TEST_F(GameLeaveTest, LeavingIsRefusedOutsideAMatch) {
    StartMatch();
    NewRound(0, 4);
    for (RoomStatus status : {RoomStatus::OFF, RoomStatus::OFF_DISCONNECTED,
                              RoomStatus::TRYING_LOBBY, RoomStatus::LOBBY}) {
        SCOPED_TRACE(RoomStatusName(status));
        room.status = status;
        Tap("top/btBack");
        Screen()->BackMethod();
        EXPECT_FALSE(Msg::IsOpen());
        EXPECT_EQ(room.exits, 0);
        EXPECT_EQ(Game::state(), GameState::NEWROUND);
    }
}

TEST_F(GameLeaveTest, SayingNoKeepsTheMatchGoing) {
    StartMatch();
    NewRound(0, 4);
    ShowOptions();
    Leave(false);
    driver->StepSeconds(0.5);
    EXPECT_EQ(room.exits, 0);
    EXPECT_EQ(Game::state(), GameState::SELECT_OPTION);
    EXPECT_FALSE(Global::isLoadScreenOpen());
    Tap("options/opc0/bt");
    EXPECT_EQ(room.answers.size(), 1u);
}

TEST_F(GameLeaveTest, AConfirmedLeaveExitsTheRoomSynchronisesAndEndsOnHome) {
    StartMatch();
    NewRound(0, 4);
    ShowOptions({"a", "b", "c"}, 5.f);
    const int syncsBefore = CountClientLog("Call APP userProgress");
    // The back key asks the same question.
    Screen()->BackMethod();
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetTitle(), "Sair da sala");
    Msg::CloseMsg(true);
    ASSERT_TRUE(driver->RunUntil([] { return !Msg::IsOpen(); }, 1.0));
    EXPECT_EQ(room.exits, 1);
    EXPECT_EQ(Game::state(), GameState::OFF);
    EXPECT_EQ(CountClientLog("BtBack on Game"), 1);
    EXPECT_TRUE(Global::isLoadScreenOpen());
    ASSERT_TRUE(Pump([] { return HomeOpen(); }));
    EXPECT_FALSE(Global::isLoadScreenOpen());
    EXPECT_EQ(CountClientLog("Call APP userProgress"), syncsBefore + 1);
    // The signed-in user's items each found their button when the screen opened.
    EXPECT_TRUE(Server::user()["items"].IsMap());
    EXPECT_EQ(CountClientLogStartingWith("Game: "), 0);
    // The match screen closes behind it, and its countdown no longer reports.
    driver->StepSeconds(6.0);
    EXPECT_FALSE(Screen()->isOpen);
    EXPECT_TRUE(room.answers.empty());
    EXPECT_EQ(room.exits, 1);
}

TEST_F(GameLeaveTest, AFailedSynchronisationStillEndsOnHome) {
    StartMatch();
    NewRound(0, 4);
    gameServer->Stop();
    Leave(true);
    EXPECT_EQ(room.exits, 1);
    ASSERT_TRUE(Pump([] { return HomeOpen(); }));
    EXPECT_EQ(CountClientLog("FAIL to SyncWithServer because of CONNECTION"), 1);
    EXPECT_FALSE(Global::isLoadScreenOpen());
    EXPECT_FALSE(Msg::IsOpen()) << Msg::GetText();
}

TEST_F(GameLeaveTest, WithoutAHomeScreenTheLeaveIsLoggedAndTheOverlayStillCloses) {
    StartMatch();
    NewRound(0, 4);
    engine::Object::Destroy(engine::ScreenDriver::Find("UI/Home"));
    driver->StepFrames(1);
    Leave(true);
    ASSERT_TRUE(Pump([] { return !Global::isLoadScreenOpen(); }));
    EXPECT_EQ(CountClientLogStartingWith("Game: cannot open \"Home\""), 1);
    EXPECT_EQ(room.exits, 1);
}

}  // namespace
}  // namespace vorn::test
