// A person's way through the real app against the in-process server: from
// home, a category, single-player and a number of questions to a finished
// match and its screens, and back home; and the header's offline banner,
// whose button reconnects.

#include <gtest/gtest.h>

#include <string>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/home/Categories.h"
#include "client/home/Header.h"
#include "client/home/Home.h"
#include "client/match/Game.h"
#include "client/match/Room.h"
#include "client/net/Server.h"
#include "client/rooms/Result.h"
#include "client/rooms/RoomOffline.h"
#include "client/ui/ChestScreen.h"
#include "engine/render/ScreenFit.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/client/app/MainStartupFixture.h"

namespace vorn::mainstartup {
namespace {

const std::string kGrid =
    "UI/Home/ScrollScreensHome/ScrollContent/Categories/ScrollUI/ScrollContent/";

class HomePlayPathTest : public MainStartupTest {
  protected:
    void SignedInAtHome() {
        StartApp();
        // The screen's size, as the window or the offscreen picture gives it.
        engine::ScreenFit::Apply(720, 1280);
        ASSERT_TRUE(Pump([] { return IsCurrent("Login"); }));
        Register("bia@vorn.test");
        ASSERT_TRUE(PumpChain());
        ASSERT_TRUE(IsCurrent("Home"));
    }
    static bool ResultSub(const char* name) {
        Result* result = Result::instance().Get();
        if (!result || !result->isOpen) return false;
        const auto it = result->screens.find(name);
        return it != result->screens.end() && it->second && it->second->isOpen;
    }
};

TEST_F(HomePlayPathTest, FromHomeToAFinishedSinglePlayerMatchAndBack) {
    SignedInAtHome();
    ASSERT_TRUE(Pump([] { return Server::questionStatus() == Server::QuestionStatus::DONE; }));
    Tap(kGrid + "areaCategories/btCategory_4");
    ASSERT_TRUE(
        Pump([] { return Home::instance()->screens.at(Categories::ROOM_MODE_SCREEN)->isOpen; }));
    Tap("UI/Home/RoomModeScreen/btSINGLE");
    Tap("UI/Home/RoomSingleNumber/list/bt6");

    RoomOffline* room = Room::offlineRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->numRounds, 6);
    EXPECT_EQ(room->category["id"].Str(), "4");
    EXPECT_EQ(room->questions.size(), 6u);
    // The match opened and emptied the category steps.
    EXPECT_TRUE(Categories::backScreenCategoryStack().empty());

    // Six rounds, each answered with the first option.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Pump([] {
            return Game::state() == GameState::SELECT_OPTION && Game::selectedOption() == -1;
        }));
        Tap("UI/Game/options/opc0/bt");
    }
    // The screens after it, as the player goes through them.
    ASSERT_TRUE(Pump([] { return ResultSub("ResultList") && !Global::isLockScreenOpen(); },
                     std::chrono::seconds(40)));
    Tap("UI/Result/ResultList/bottom/btCont");
    ASSERT_TRUE(Pump(
        [this] {
            ChestScreen* chest = ChestScreen::instance().Get();
            if (chest && chest->isOpen && chest->ChestActive()) driver->Tap("UI/ChestScreen/chest");
            return ResultSub("CardResult") && !Msg::IsOpen();
        },
        std::chrono::seconds(40)));
    ASSERT_TRUE(Pump([] { return !ChestScreen::instance() || !ChestScreen::instance()->isOpen; }));
    Tap("UI/Result/CardResult/buttons/btMenu");
    ASSERT_TRUE(Pump([] { return IsCurrent("Home"); }));
    EXPECT_EQ(Home::instance()->pageNumView, 0);
    EXPECT_TRUE(Header::instance()->isOpen);
    for (const char* step :
         {Categories::ROOM_MODE_SCREEN, Categories::ROOM_SINGLE_NUMBER, Categories::ENEM_SCREEN}) {
        EXPECT_FALSE(Home::instance()->screens.at(step)->isOpen) << step;
    }
    // The back key stays home.
    driver->PressBack();
    driver->StepSeconds(0.5);
    EXPECT_TRUE(IsCurrent("Home"));
    EXPECT_FALSE(Msg::IsOpen());
}

TEST_F(HomePlayPathTest, TheOfflineBannerComesWithOfflineModeAndItsButtonReconnects) {
    SignedInAtHome();
    auto* banner =
        engine::ScreenDriver::Find("UI/Header/offlineMode")->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetAlpha(), 0.f);
    Server::SetOfflineMode(true);
    driver->StepFrames(1);
    EXPECT_EQ(banner->GetAlpha(), 1.f);

    Tap("UI/Header/offlineMode/btReconnect");
    ASSERT_TRUE(Pump([] { return !Server::offlineMode() && Msg::IsOpen(); }));
    EXPECT_EQ(Msg::GetText(), "Reconectado com sucesso!");
    driver->StepFrames(1);
    EXPECT_EQ(banner->GetAlpha(), 0.f);
}

}  // namespace
}  // namespace vorn::mainstartup
