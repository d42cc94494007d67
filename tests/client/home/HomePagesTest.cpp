// The home screen's pages, dots, back key and user bar, and the header's
// logo and offline banner, through the real scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/home/Categories.h"
#include "client/home/Header.h"
#include "client/home/Home.h"
#include "client/net/Server.h"
#include "client/ui/ScrollUI.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "tests/client/home/HomeFixture.h"

namespace vorn::test {
namespace {

// Drives the home scene with touches, button taps and direct calls, then compares what is drawn
// with what the page logic holds. Page changes are checked in three places at once: the page
// number, the dot drawn as current and the scroll offset, which must agree once the glide has
// ended. Most steps therefore let time pass before they check, while the lock and the back key are
// also checked in the middle of a gesture or right after a call. Later tests replace the signed-in
// user, the loading overlay, the lock or the offline mode, which are shared by the whole client.
class HomePagesTest : public HomeTest {
  protected:
    static ScrollUI* Pages() { return TheHome()->ScrollScreensHome.Get(); }
    // Page of each dot drawn as current (full size and opaque).
    static std::vector<int> CurrentDots() {
        // A list and not a single index, so that two dots drawn as current, or none, fail the
        // comparison in ExpectOnPage instead of being hidden by the first match.
        std::vector<int> current;
        const auto& dots = TheHome()->dots;
        for (std::size_t i = 0; i < dots.size(); ++i) {
            const engine::Image* dot = dots[i].Get();
            // The comparison is exact: a dot still at 0.99 of its size on the way to full does not
            // count, so callers let the pages settle first.
            const bool big = dot->GetGameObject()->GetTransform()->GetLocalScale().x == 1.f;
            const bool opaque = dot->GetColor().a == 1.f;
            EXPECT_EQ(big, opaque) << "dot " << i;
            if (big) current.push_back(static_cast<int>(i));
        }
        return current;
    }
    // Fingers across the page area, `dx` pixels over `steps` frames.
    void Swipe(float dx, int steps) {
        // The path is centred on x = 360, so dx = -400 runs from 560 to 160. Any dx up to 720
        // either way keeps both ends within the 720 pixel width. Fewer steps for the same dx make
        // a faster swipe.
        driver->DragAt({360.f - dx / 2.f, 700.f}, {360.f + dx / 2.f, 700.f}, steps);
        // The glide to the resting page goes on after the finger lifts; without this wait the
        // exact dot scale and the offset would be read half-way.
        driver->StepSeconds(1.0);
    }
    void ExpectOnPage(int page) {
        EXPECT_EQ(TheHome()->pageNumView, page);
        EXPECT_EQ(CurrentDots(), std::vector<int>{page});
        // One page is 720 pixels of scroll, so page 2 rests at 1440.
        EXPECT_NEAR(Pages()->scrollValue, 720.f * static_cast<float>(page), 0.5f);
    }
};

TEST_F(HomePagesTest, ThePagesSitSideBySideOneScreenWide) {
    OpenHome();
    // Fatal, because the loop below indexes the pages up to 2.
    ASSERT_EQ(TheHome()->scrollScreens.size(), 3u);
    const std::vector<std::string> names = {"Categories", "QuizScreen", "JourneyScreen"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        ScreenUI* page = TheHome()->scrollScreens[i].Get();
        EXPECT_EQ(page->GetName(), names[i]);
        EXPECT_TRUE(page->isPartial);
        EXPECT_TRUE(page->isOpen);
        EXPECT_FLOAT_EQ(page->GetTransform()->GetAnchoredPosition().x,
                        720.f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(page->GetTransform()->GetRect().width, 720.f);
    }
    EXPECT_FLOAT_EQ(TheHome()->widthScreenUI, 720.f);
    ASSERT_EQ(TheHome()->dots.size(), 3u);
    ExpectOnPage(0);
    // Only the page in view is drawn.
    EXPECT_TRUE(TheHome()->scrollScreens[0]->GetCanvas()->IsEnabled());
    EXPECT_FALSE(TheHome()->scrollScreens[1]->GetCanvas()->IsEnabled());
}

TEST_F(HomePagesTest, SwipesAndPageButtonsKeepTheDotsInStep) {
    OpenHome();
    struct Case {
        const char* label;
        float dx;
        int steps;
        int expected;
    };
    const std::vector<Case> cases = {
        {"a slow short drag stays", -150.f, 40, 0},
        {"a swipe to the left", -400.f, 12, 1},
        {"a fast swipe across the screen moves one page only", -700.f, 3, 2},
        {"past the last page", -500.f, 8, 2},
        {"back to the right", 400.f, 12, 1},
        {"and again", 400.f, 12, 0},
        {"past the first page", 400.f, 12, 0},
    };
    for (const Case& c : cases) {
        // The cases run as one sequence on the same screen: each starts on the page where the one
        // before ended, going 0, 1, 2, 2, 1, 0, 0. Reordering or inserting a case changes what the
        // later ones must expect.
        SCOPED_TRACE(c.label);
        Swipe(c.dx, c.steps);
        ExpectOnPage(c.expected);
    }
    // The page buttons glide there behind the lock.
    for (int page : {2, 0, 1}) {
        SCOPED_TRACE(page);
        // The order 2, 0, 1 makes each tap ask for a page other than the one in view, with jumps
        // of two pages in both directions.
        Tap("UI/Home/pageButtons/btPage" + std::to_string(page));
        driver->StepSeconds(1.0);
        ExpectOnPage(page);
        EXPECT_FALSE(Global::isLockScreenOpen());
    }
    // The current page's own button does nothing, not even the lock.
    TheHome()->btSetPage(1);
    EXPECT_FALSE(Global::isLockScreenOpen());
    // The loop left page 1 in view, so this is a real change. The lock is read with no frame
    // stepped in between: btSetPage has to set it within the call itself.
    TheHome()->btSetPage(2);
    EXPECT_TRUE(Global::isLockScreenOpen());
    // The extra tenth of a second puts the check past the end of the lock and not on its last
    // frame.
    driver->StepSeconds(Home::PAGE_LOCK_SECONDS + 0.1);
    EXPECT_FALSE(Global::isLockScreenOpen());
    ExpectOnPage(2);
}

TEST_F(HomePagesTest, ASidewaysSwipeOverTheCategoryListTakesThePagesAndADownwardOneTheList) {
    OpenHome();
    // The page area and this list lie under the same finger, so each gesture below is checked
    // against both scroll offsets.
    auto* list =
        engine::ScreenDriver::Find("UI/Home/ScrollScreensHome/ScrollContent/Categories/ScrollUI")
            ->GetComponent<ScrollUI>();
    // Sideways: the list does not move.
    Swipe(-400.f, 12);
    ExpectOnPage(1);
    EXPECT_NEAR(list->scrollValue, 0.f, 0.5f);
    Swipe(400.f, 12);
    ExpectOnPage(0);
    // Upwards: the list scrolls and the pages stay.
    driver->DragAt({360.f, 500.f}, {380.f, 800.f}, 12);
    // The finger went 300 pixels along y and only 20 along x, so the drag belongs to the list. The
    // offset is read soon after the release; the pages get a further second, to show that they do
    // not drift off later.
    driver->StepSeconds(0.2);
    EXPECT_GT(list->scrollValue, 100.f);
    driver->StepSeconds(1.0);
    ExpectOnPage(0);
}

TEST_F(HomePagesTest, TheBackKeyClosesAStepThenReturnsToTheFirstPageThenStays) {
    OpenHome();
    // Starting on page 2 separates the two effects of the back key: the first press must close the
    // step and leave the page alone, and only the second may go to page 0.
    TheHome()->btSetPage(2);
    driver->StepSeconds(1.0);
    Categories::instance()->OpenCategory(Server::categories()["4"]);
    driver->StepFrames(1);
    TheHome()->BackMethod();
    driver->StepSeconds(0.5);
    EXPECT_FALSE(StepOpen(Categories::ROOM_MODE_SCREEN));
    ExpectOnPage(2);
    TheHome()->BackMethod();
    driver->StepSeconds(1.0);
    ExpectOnPage(0);
    // On the first page with no step open: nothing, and the app stays.
    TheHome()->BackMethod();
    driver->StepSeconds(0.5);
    ExpectOnPage(0);
    EXPECT_FALSE(Global::isLockScreenOpen());
    EXPECT_FALSE(Msg::IsOpen());
    EXPECT_EQ(CurrentName(), "Home");
    // While a finger drags the pages the key is ignored.
    TheHome()->btSetPage(1);
    driver->StepSeconds(1.0);
    // Down, move and up carry the same pointer id, 7, so that they form one gesture. It is
    // injected piece by piece because the back key has to arrive while the finger is still down.
    engine::Input::InjectPointerDown(7, {360.f, 700.f});
    driver->StepFrames(2);
    engine::Input::InjectPointerMove(7, {330.f, 700.f});
    driver->StepFrames(2);
    // Fatal, because without a drag in progress the back key would rightly leave page 1 and the
    // checks below would mean nothing.
    ASSERT_TRUE(ScrollUI::currentHorizontalScroll());
    // The pages follow the finger, though they rested on a page.
    EXPECT_NEAR(Pages()->scrollValue, 720.f + 30.f, 0.5f);
    // The content moves against the scroll value: at 750 it stands at x = -750.
    EXPECT_NEAR(Pages()->rectContent->GetLocalPosition().x, -Pages()->scrollValue, 0.5f);
    TheHome()->BackMethod();
    driver->StepFrames(1);
    EXPECT_EQ(TheHome()->pageNumView, 1);
    // A page change would have set the lock within the call, as btSetPage does, so an open lock
    // here would betray one.
    EXPECT_FALSE(Global::isLockScreenOpen());
    // The finger moved only 30 pixels, too little to turn the page, so the pages return to 720.
    engine::Input::InjectPointerUp(7, {330.f, 700.f});
    driver->StepSeconds(1.0);
    ExpectOnPage(1);
}

TEST_F(HomePagesTest, TheUserBarShowsTheSignedInUser) {
    struct Case {
        const char* label;
        JSON user;
        std::string name, level;
        // Index into levelsSprites: level 3 gives 3, level 42 is held at 9, and a missing level or
        // user counts as 0.
        int emblem;
    };
    const std::vector<Case> cases = {
        {"a level in the table", JSON::Rec({{"name", "Ana Souza"}, {"level", 3}}), "Ana Souza",
         "Nível : Monitor(a)", 3},
        {"a level past the table", JSON::Rec({{"name", "Caio"}, {"level", 42}}), "Caio",
         "Nível : Vorn", 9},
        {"a record without level", JSON::Rec({{"name", "Duda"}}), "Duda", "Nível : Iniciante", 0},
        {"signed out", JSON::Null(), "", "Nível : Iniciante", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Set before OpenHome, so that the bar is read after the screen has opened with this
        // record.
        Server::user() = c.user;
        OpenHome();
        EXPECT_EQ(TextAt("UI/Home/userBar/namePlayer"), c.name);
        EXPECT_EQ(TextAt("UI/Home/userBar/nivelPlayer"), c.level);
        auto* emblem = engine::ScreenDriver::Find("UI/Home/userBar/thumb/emblema")
                           ->GetComponent<engine::Image>();
        EXPECT_EQ(emblem->GetSprite(), GameStaticData::levelsSprites()[c.emblem]);
        auto* thumb =
            engine::ScreenDriver::Find("UI/Home/userBar/thumb")->GetComponent<engine::RawImage>();
        // None of the records names a picture, so the default one is expected in each case.
        EXPECT_EQ(thumb->GetTexture(), GameStaticData::defaultUserThumb());
    }
}

TEST_F(HomePagesTest, TheProfileAndTheMenuAreOpenedByNameAndTheirAbsenceIsSaid) {
    OpenHome();
    for (const char* path : {"UI/Home/userBar/btProfile", "UI/Home/userBar/btMenu"}) {
        SCOPED_TRACE(path);
        // Cleared for each button, or the warning from the first would satisfy the check for the
        // second.
        warnings.clear();
        Tap(path);
        driver->StepSeconds(0.5);
        EXPECT_TRUE(AnyContains(warnings, "Home: cannot open"));
        EXPECT_TRUE(Msg::IsOpen());
        // Answering the message also keeps the next round honest: left open, it would make
        // Msg::IsOpen true before the second button did anything.
        Tap("UI/Msg/boxMsg/btYes");
        driver->StepSeconds(0.5);
        EXPECT_EQ(CurrentName(), "Home");
    }
}

TEST_F(HomePagesTest, TheLogoLeadsHomeFromTheScreensThatCarryItOnly) {
    OpenHome();
    // On home it is the back key, after forgetting the steps.
    Categories::instance()->OpenCategory(Server::categories()["1"]);
    // Ensures that the stack holds a step, so that finding it empty after the tap is the logo's
    // doing.
    Categories::PushScreenCategory(Categories::STEP_ENEM);
    driver->StepFrames(1);
    Tap("UI/Header/btLogo");
    EXPECT_FALSE(StepOpen(Categories::ROOM_MODE_SCREEN));
    EXPECT_FALSE(StepOpen(Categories::ENEM_SCREEN));
    EXPECT_TRUE(Categories::backScreenCategoryStack().empty());

    // From the tutorial it goes home.
    ScreenUI::OpenRootScreen("Tutorial");
    driver->StepSeconds(0.5);
    ASSERT_TRUE(Header::instance()->isOpen);
    Tap("UI/Header/btLogo");
    EXPECT_EQ(CurrentName(), "Home");

    struct Case {
        const char* label;
        std::function<void()> setUp;
    };
    const std::vector<Case> cases = {
        {"behind the loading overlay", [] { Global::LoadScreen(true); }},
        {"behind the lock", [] { Global::LockScreen(true); }},
        {"signed out", [] { Server::user() = JSON::Null(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScreenUI::OpenRootScreen("Tutorial");
        driver->StepSeconds(0.5);
        // Applied only once the tutorial is open, so the condition can hold back the logo but not
        // the way to the screen.
        c.setUp();
        // Called directly and not tapped: an overlay could take the touch, and then the handler's
        // own refusal would go untested.
        Header::instance()->BtLogoHeader();
        EXPECT_EQ(CurrentName(), "Tutorial");
        // All three conditions are undone whichever one was set, so that each case is refused for
        // its own reason alone.
        Global::LoadScreen(false);
        Global::LockScreen(false);
        Server::user() = JSON::Rec({{"name", "Ana"}});
    }
    // A screen that does not carry the header (a match, the lobby): the
    // header goes with the screen it was opened over, and the logo does
    // nothing there.
    ScreenUI::OpenRootScreen("Lobby");
    driver->StepFrames(2);
    EXPECT_FALSE(Header::instance()->isOpen);
    // The header object outlives its closing, so the call still reaches the handler.
    Header::instance()->BtLogoHeader();
    EXPECT_EQ(CurrentName(), "Lobby");
}

TEST_F(HomePagesTest, TheOfflineBannerFollowsTheOfflineModeWithinAFrame) {
    OpenHome();
    auto* banner =
        engine::ScreenDriver::Find("UI/Header/offlineMode")->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetAlpha(), 0.f);
    EXPECT_FALSE(banner->IsBlockingRaycasts());
    // Hidden, it takes no touches.
    const auto place = engine::ScreenDriver::GetWorldRect("UI/Header/offlineMode/btReconnect");
    ASSERT_TRUE(place);
    // Asks what a touch at the centre of the button would hit. Nothing at all is also a good
    // answer: it leaves an empty path, which does not contain the banner's name.
    engine::GameObject* under = engine::ScreenDriver::GetObjectAt(
        {place->x + place->width / 2, place->y + place->height / 2});
    const std::string reached = under ? under->GetPath() : "";
    EXPECT_EQ(reached.find("offlineMode"), std::string::npos) << reached;

    Server::SetToken("sessao");
    Server::SetOfflineMode(true);
    driver->StepFrames(1);
    // Exactly 1 after a single frame, so the banner appears at once and does not fade in.
    EXPECT_EQ(banner->GetAlpha(), 1.f);
    EXPECT_TRUE(banner->IsBlockingRaycasts());
    const engine::PixelBuffer shot = Shot("home_offline_banner");
    const auto rect = engine::ScreenDriver::GetWorldRect("UI/Header/offlineMode");
    ASSERT_TRUE(rect);
    // The rect's y grows upwards while picture rows count downwards, hence 1279 minus y: a centre
    // at y = 1200 is read from row 79 of the 1280.
    const engine::Rgba8 red = At(shot, 20, 1279 - static_cast<int>(rect->y + rect->height / 2));
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 100);

    // Its button asks the server client to reconnect; with no server here
    // the attempt fails and says so.
    Tap("UI/Header/offlineMode/btReconnect");
    // The title is compared too, so that some other message cannot end the wait.
    EXPECT_TRUE(driver->RunUntil(
        [] { return Msg::IsOpen() && TextAt("UI/Msg/boxMsg/titleMsg") == "Falha de conexão"; },
        15));
    // A failed attempt must leave the offline mode on.
    EXPECT_TRUE(Server::offlineMode());

    Server::SetOfflineMode(false);
    driver->StepFrames(1);
    EXPECT_EQ(banner->GetAlpha(), 0.f);
}

}  // namespace
}  // namespace vorn::test
