// The home screen through its real scene: the user bar filled from the
// signed-in user's record, the single-player buttons tapped as a user does,
// the back key's question before leaving, and the sponsor screen inside it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/AppTypes.h"
#include "client/core/AudioManager.h"
#include "client/core/ExternalAssets.h"
#include "client/core/Fhelper.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/GlobalPictures.h"
#include "client/core/Msg.h"
#include "client/data/JSON.h"
#include "client/net/Server.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/DragUI.h"
#include "client/ui/HomeScreen.h"
#include "client/ui/InputFocus.h"
#include "client/ui/LoadingScreen.h"
#include "client/ui/MsgScreen.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "engine/anim/AnimationClipLibrary.h"
#include "engine/app/Engine.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneCheck.h"
#include "engine/assets/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/client/ui/UiTestSupport.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

// Loads the home screen and the overlays from their scene files, fills the static records of
// Server by hand and reads the result back from the components in the tree. The user bar takes
// those records in when the screen is opened or RefreshUserBar is called, so a test sets them
// first and then does one of the two. Buttons are tapped by their path through ScreenDriver. Much
// of this state is static and would pass from one test to the next, so it is reset both before and
// after each test.
constexpr const char* kBar = "UI/Home/userBar/";

class HomeScreenTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetAll();
        // The component types have to be registered before BuildTree loads the scene files that
        // use them.
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        BuildTree();
    }

    void TearDown() override {
        driver.reset();
        ResetAll();
        EngineTest::TearDown();
    }

    static void ResetAll() { vorn::uitest::ResetUiStatics(); }

    // The root screen "UI" with the static data, the home screen and the
    // overlays, as the app's main scene holds them.
    void BuildTree() {
        engine::Scene* scene = engine::World::CreateScene("Test");
        engine::GameObject* data = scene->CreateObject("Content");
        data->AddComponent<GameStaticData>();
        engine::GameObject* top = vorn::uitest::BuildUiRoot(
            scene,
            {"screens/Home.json", "ui/Msg.json", "ui/LoadingScreen.json", "ui/LockScreen.json"});
        top->SetActive(true);
        OverlayScreens::Install();
    }

    void OpenHome() {
        ScreenUI::OpenRootScreen("Home");
        driver->StepFrames(2);
    }

    static HomeScreen* Home() { return HomeScreen::instance().Get(); }
    static std::string TextAt(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        // A check that does not stop the test, since gtest's ASSERT macros need a function
        // returning void. The "(no text)" result keeps a missing object or Text apart from a label
        // that is really empty.
        EXPECT_NE(object, nullptr) << path;
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "(no text)";
    }
    template <class T>
    static T* At(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }
    static bool ScreenOpen(ScreenUI* screen) {
        // Both must hold: isOpen is the screen's own flag, while the enabled canvas is what gets
        // it drawn. A null screen counts as closed.
        return screen && screen->isOpen && screen->GetCanvas()->IsEnabled();
    }

    void Tap(const std::string& path) {
        EXPECT_TRUE(driver->Tap(path)) << driver->GetLastError();
        // A tap locks the buttons for 0.15 s. Letting 0.2 s pass keeps the next of several taps in
        // a row from being lost.
        driver->StepSeconds(0.2);
    }

    std::unique_ptr<engine::ScreenDriver> driver;
};

TEST_F(HomeScreenTest, TheUserBarShowsTheSignedInUser) {
    struct Case {
        const char* label;
        JSON user;
        JSON scores;
        std::string name, level, score;
        int emblem;
    };
    auto scored = [](std::int64_t score) {
        // The score sits one level down, in a record under the key "0". The last case passes an
        // empty dictionary instead and expects 0 Pts.
        return JSON::Rec({{"0", JSON::Rec({{"score", score}})}});
    };
    // The emblem is an index into the ten level sprites, so level 42 has to be limited to 9, for
    // the name as well as the picture. A missing level counts as 0. None of the records has a
    // thumbnail, so the default picture is expected throughout.
    const std::vector<Case> cases = {
        {"a level in the table", JSON::Rec({{"name", "Ana Souza"}, {"level", 3}}), scored(25400),
         "Ana Souza", "Nível : Monitor(a)", "25400 Pts", 3},
        {"the last level", JSON::Rec({{"name", "Bia"}, {"level", 9}}), scored(512000), "Bia",
         "Nível : Vorn", "512000 Pts", 9},
        // Levels come from the server: one past the table shows the last.
        {"a level past the table", JSON::Rec({{"name", "Caio"}, {"level", 42}}), scored(7), "Caio",
         "Nível : Vorn", "7 Pts", 9},
        {"a record without level or scores", JSON::Rec({{"name", "Duda"}}), JSON::Dict(), "Duda",
         "Nível : Iniciante", "0 Pts", 0},
    };
    OpenHome();
    ASSERT_NE(Home(), nullptr);
    ASSERT_EQ(GameStaticData::levelsSprites().size(), 10u);
    ASSERT_NE(GameStaticData::defaultUserThumb(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Server::user() = c.user;
        Server::scores() = c.scores;
        // Each opening reads the records again.
        ScreenUI::OpenRootScreen("Home");
        driver->StepFrames(1);
        EXPECT_EQ(TextAt(std::string(kBar) + "name"), c.name);
        EXPECT_EQ(TextAt(std::string(kBar) + "level"), c.level);
        EXPECT_EQ(TextAt(std::string(kBar) + "score"), c.score);
        auto* icon = At<engine::Image>(std::string(kBar) + "levelIcon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetSprite(), GameStaticData::levelsSprites()[c.emblem]);
        auto* thumb = At<engine::RawImage>(std::string(kBar) + "thumb");
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->GetTexture(), GameStaticData::defaultUserThumb());
    }
}

TEST_F(HomeScreenTest, TheThumbnailShowsTheUsersPictureAndFallsBackToTheDefault) {
    const std::string url = "https://fotos.example.com/ana.png";
    auto picture = engine::Assets::GetTexture("defaults/default_quiz");
    ASSERT_NE(picture, nullptr);
    // Entered among the loaded textures before the screen opens, so that the bar finds the picture
    // there under the user's address. The check means something only while this texture differs
    // from the default thumbnail.
    ExternalAssets::loadedTextures()[url] = picture;
    Server::user() = JSON::Rec({{"name", "Ana"}, {"level", 1}, {"thumbnail", url}});
    OpenHome();
    auto* thumb = At<engine::RawImage>(std::string(kBar) + "thumb");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetTexture(), picture);

    // A user without a picture must not keep the previous user's.
    for (const JSON& thumbnail : {JSON(""), JSON::Null()}) {
        Server::user() = JSON::Rec({{"name", "Bia"}, {"thumbnail", thumbnail}});
        // Refreshed in place, without opening the screen again. The first pass starts with the
        // previous user's picture still shown; the second starts from the default and checks that
        // a null keeps it.
        Home()->RefreshUserBar();
        EXPECT_EQ(thumb->GetTexture(), GameStaticData::defaultUserThumb());
    }
}

TEST_F(HomeScreenTest, SignedOutTheBarIsEmptyRatherThanBroken) {
    Server::user() = JSON::Null();
    OpenHome();
    EXPECT_EQ(TextAt(std::string(kBar) + "name"), "");
    EXPECT_EQ(TextAt(std::string(kBar) + "level"), "Nível : Iniciante");
    EXPECT_EQ(TextAt(std::string(kBar) + "score"), "0 Pts");
}

TEST_F(HomeScreenTest, ThePlayButtonsAskForFourAndTwelveRounds) {
    std::vector<int> asked;
    // The handler is held statically and refers to the local `asked`, so it must not outlive this
    // test. Setting nullptr further down takes it away, besides testing the case without a
    // handler.
    HomeScreen::SetOnPlaySolo([&](int numRounds) { asked.push_back(numRounds); });
    OpenHome();
    Tap("UI/Home/playSolo/bt4");
    Tap("UI/Home/playSolo/bt12");
    Tap("UI/Home/playSolo/bt4");
    EXPECT_EQ(asked, (std::vector<int>{4, 12, 4}));

    // Without a handler a tap is only logged.
    HomeScreen::SetOnPlaySolo(nullptr);
    warnings.clear();
    Tap("UI/Home/playSolo/bt12");
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_TRUE(AnyContains(warnings, "12 rounds")) << (warnings.empty() ? "" : warnings.back());
}

TEST_F(HomeScreenTest, BackOnHomeNeitherAsksNorLeavesTheApp) {
    OpenHome();
    Home()->BackMethod();
    // Half a second passes before the checks, so a question that opened with a short delay would
    // be noticed too.
    driver->StepSeconds(0.5);
    EXPECT_FALSE(Msg::IsOpen());
    EXPECT_FALSE(engine::Engine::IsQuitRequested());
    EXPECT_TRUE(ScreenOpen(Home()));
}

TEST_F(HomeScreenTest, TheSponsorScreenOpensOverHomeWithItsBoxOffScreen) {
    OpenHome();
    ScreenUI* sponsor = Home()->OpenScreen(HomeScreen::SPONSOR_INTRO_SCREEN);
    driver->StepFrames(1);
    ASSERT_NE(sponsor, nullptr);
    EXPECT_TRUE(sponsor->isPartial);
    EXPECT_TRUE(ScreenOpen(sponsor));
    EXPECT_TRUE(ScreenOpen(Home()));
    // The partial screen lies over its parent without replacing it: Home stays the root's current
    // screen while both are open.
    EXPECT_EQ(ScreenUI::root()->currentScreen.Get(), Home());

    // Waiting for its first slide, the box is beyond the right edge; at 0 it
    // sits on the middle of the screen.
    const std::string box = "UI/Home/SponsorIntroScreen/boxSponsorIntro";
    const auto start = engine::ScreenDriver::GetWorldRect(box);
    ASSERT_TRUE(start);
    // The screen is 720 wide, so with its left edge at 720 or more no part of the box shows.
    EXPECT_GE(start->x, 720.f);
    engine::RectTransform* rect = engine::ScreenDriver::Find(box)->GetTransform();
    rect->SetAnchoredPosition({0, rect->GetAnchoredPosition().y});
    const auto centred = engine::ScreenDriver::GetWorldRect(box);
    ASSERT_TRUE(centred);
    EXPECT_NEAR(centred->x + centred->width / 2, 360.f, 1.f);
    // 720 / 1280 = 0.5625, so the box has the proportions of the whole screen.
    EXPECT_NEAR(centred->width / centred->height, 720.f / 1280.f, 0.01f);

    // It keeps taps from the home screen below.
    EXPECT_FALSE(driver->Tap("UI/Home/playSolo/bt4"));
    // The same tap is tried again after closing, which shows that the sponsor screen stopped the
    // first one and not the button itself.
    sponsor->CloseScreen();
    driver->StepFrames(1);
    EXPECT_TRUE(driver->Tap("UI/Home/playSolo/bt4")) << driver->GetLastError();
}

}  // namespace
}  // namespace vorn::test
