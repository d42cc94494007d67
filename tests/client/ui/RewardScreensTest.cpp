// The reward screens through their real scenes: the daily bonus across the
// days of a streak (and past the last reward), the prize chest and the new
// level, each continuation run exactly once, the back key on each, and a
// look at each screen offscreen.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/app/AppTypes.h"
#include "client/app/Main.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/data/JSON.h"
#include "client/data/LocalStorage.h"
#include "client/net/Server.h"
#include "client/ui/ChestScreen.h"
#include "client/ui/DailyBonusScreen.h"
#include "client/ui/NewLevelScreen.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "engine/assets/SceneCheck.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/client/ui/UiTestSupport.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

// Drives the daily bonus, chest and new level screens through their real scene files on a
// simulated clock. Each test puts a prize or bonus in place, asks the screen to show it with a
// continuation that counts its runs, then steps time and sends touches or back keys until the
// screen closes. The screens are reached through static instances and share the lock overlay, the
// server's user record and the device storage, so the fixtures reset or rewrite that state. Most
// checks come down to one rule: the continuation runs once, whether or not something was shown.
// The three paths here are prefixes for looking objects up by name.
constexpr const char* kDaily = "UI/DailyBonusScreen/";
constexpr const char* kChest = "UI/ChestScreen/";
constexpr const char* kLevel = "UI/NewLevelScreen/";

class RewardScreensTest : public EngineTest {
  protected:
    // The order matters: statics are cleared before anything new registers itself, the types are
    // registered before the scene files that use them are loaded, and the tree is switched on
    // before the overlays are wired and Home is opened. The two frames at the end let the opening
    // settle before a test begins.
    void SetUp() override {
        EngineTest::SetUp();
        vorn::uitest::ResetUiStatics();
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        engine::Scene* scene = engine::World::CreateScene("Test");
        // The tests compare images with the sprite tables that this component's class offers
        // through static accessors, so it is put in the scene before the screens are built.
        scene->CreateObject("Content")->AddComponent<GameStaticData>();
        engine::GameObject* top = vorn::uitest::BuildUiRoot(
            scene, {"screens/Home.json", "screens/DailyBonusScreen.json",
                    "screens/ChestScreen.json", "screens/NewLevelScreen.json", "ui/Msg.json",
                    "ui/LoadingScreen.json", "ui/LockScreen.json"});
        top->SetActive(true);
        OverlayScreens::Install();
        Server::user() = JSON::Rec({{"name", "Ana Souza"}, {"level", 1}});
        ScreenUI::OpenRootScreen("Home");
        driver->StepFrames(2);
    }

    // Undoes SetUp in reverse: the driver was built on the base fixture's clock, so it goes before
    // the base is torn down.
    void TearDown() override {
        driver.reset();
        vorn::uitest::ResetUiStatics();
        EngineTest::TearDown();
    }

    // A missing object fails the test here with its path but does not stop it, so callers still
    // have to handle null. This also means that a "not shown" check passes only for an object that
    // exists and is inactive.
    static engine::GameObject* At(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    // The fallback text differs from each text the tests expect, so a missing Text component shows
    // up as a failed comparison instead of a crash.
    static std::string TextAt(const std::string& path) {
        engine::GameObject* object = At(path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "(no text)";
    }
    // Both the screen's own flag and its canvas must agree. During a closing animation the two may
    // differ, which is why tests step time before expecting a screen to be closed.
    static bool Open(ScreenUI* screen) {
        return screen && screen->isOpen && screen->GetCanvas()->IsEnabled();
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* object = At(path);
        return object && object->IsActiveInHierarchy();
    }
    static engine::Vector2 Position(const std::string& path) {
        engine::GameObject* object = At(path);
        return object ? object->GetTransform()->GetAnchoredPosition() : engine::Vector2{};
    }
    // Gives the bar's fill as a share of its full width, so day 3 of 7 reads as about 0.4286
    // whatever the width in the scene. The result is -1 when the screen, the bar or its width is
    // missing, which cannot be mistaken for an empty bar at 0.
    static float Fill() {
        DailyBonusScreen* screen = DailyBonusScreen::instance().Get();
        engine::RectTransform* fill = screen ? screen->bonusFillBar.Get() : nullptr;
        if (!fill || screen->progressBarWidth <= 0.f) return -1.f;
        return fill->GetSizeDelta().x / screen->progressBarWidth;
    }
    // Steps until `done` or `seconds` have passed.
    void StepUntil(const std::function<bool()>& done, double seconds) {
        // The condition is tested before each step of 0.05 seconds, so nothing moves if it already
        // holds. Running out of time is not reported, so callers check the outcome themselves
        // afterwards.
        for (double t = 0; t < seconds && !done(); t += 0.05) driver->StepSeconds(0.05);
    }
    // A tap the driver could not deliver fails with the driver's own message. The extra frame lets
    // the screen react before the next check.
    void Tap(const std::string& path) {
        EXPECT_TRUE(driver->Tap(path)) << driver->GetLastError();
        driver->StepFrames(1);
    }

    // Renders the current scenes at the root's 720 x 1280 size and saves a PNG in the "shots"
    // folder of the build directory, replacing nothing but a picture of the same name. No pixels
    // are compared: the pictures are there for a person to look at.
    static std::string Draw(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        const std::filesystem::path dir = std::filesystem::path(VORN_BINARY_DIR) / "shots";
        std::filesystem::create_directories(dir);
        const std::filesystem::path file = dir / (name + ".png");
        target.SavePng(file.string());
        return file.string();
    }

    std::unique_ptr<engine::ScreenDriver> driver;
};

TEST_F(RewardScreensTest, TheScenesCheckCleanAndHoldWhatTheCodeLooksUp) {
    for (const char* file : {"screens/DailyBonusScreen.json", "screens/ChestScreen.json",
                             "screens/NewLevelScreen.json"}) {
        SCOPED_TRACE(file);
        const engine::SceneIssues issues = engine::SceneCheck::Run(file);
        for (const auto& issue : issues.GetAll()) ADD_FAILURE() << issue.ToString();
    }
    // The message is chosen with a test for an empty list because front() on an empty vector is
    // undefined.
    EXPECT_FALSE(AnyContains(errors, "Screen: ")) << (errors.empty() ? "" : errors.front());
    DailyBonusScreen* daily = DailyBonusScreen::instance().Get();
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->daysRequired, 7);
    EXPECT_EQ(daily->rewards.size(), 4u);
    EXPECT_EQ(daily->rewardsImgs.size(), 4u);
    EXPECT_EQ(daily->CycleCount(), 4u);
    EXPECT_GT(daily->progressBarWidth, 0.f);
    // The six separators of a seven-day bar, one day apart.
    for (int i = 1; i < 7; ++i) {
        // The separators are numbered from 0 while the days count from 1: "Line (0)" stands at 1/7
        // of the width and "Line (5)" at 6/7.
        const std::string line = std::string(kDaily) +
                                 "boxBonus/ExtraRewardCard/bonusProgressBar/Line (" +
                                 std::to_string(i - 1) + ")";
        EXPECT_TRUE(Shown(line)) << line;
        EXPECT_FLOAT_EQ(Position(line).x, daily->progressBarWidth * static_cast<float>(i) / 7.f);
    }
    // The scene holds a seventh separator, but it stays inactive because it would fall on the
    // bar's right end.
    EXPECT_FALSE(Shown(std::string(kDaily) + "boxBonus/ExtraRewardCard/bonusProgressBar/Line (6)"));
    ChestScreen* chest = ChestScreen::instance().Get();
    ASSERT_NE(chest, nullptr);
    EXPECT_NE(chest->chestGoldClosed, nullptr);
    EXPECT_NE(chest->chestNormalOpen, nullptr);
    EXPECT_NE(ChestScreen::tamboresAudio().Get(), nullptr);
    for (const char* path : {"thumb/emblema_old", "thumb/emblema_new", "LevelName", "scoreBonus",
                             "items/PowerUp (0)/Image/Text"}) {
        EXPECT_NE(At(std::string(kLevel) + path), nullptr);
    }
}

// The cycle is the day divided by the cycle length, kept between 0 and the last reward. With 7
// days and 4 rewards, day 27 gives 27 / 7 = 3, while day 28 gives 4 and is held at 3. Negative
// days give 0, and the largest day checks that a huge quotient is still held at the last index.
TEST_F(RewardScreensTest, TheRewardCycleStaysWithinTheRewards) {
    struct Case {
        std::int64_t day;
        int cycle;
    };
    for (const Case& c : std::vector<Case>{{-3, 0},
                                           {0, 0},
                                           {6, 0},
                                           {7, 1},
                                           {27, 3},
                                           {28, 3},
                                           {29, 3},
                                           {700, 3},
                                           {INT64_MAX, 3}}) {
        EXPECT_EQ(DailyBonusScreen::RewardCycle(c.day, 7, 4), c.cycle) << c.day;
    }
    // With no rewards there is no last index to hold to, so the result must be 0 and not -1.
    EXPECT_EQ(DailyBonusScreen::RewardCycle(12, 7, 0), 0);
}

// Plays the whole collection for several days of a streak on the same screen object, so each round
// also shows that nothing from the round before leaks into the next.
TEST_F(RewardScreensTest, TheDailyBonusFillsTheDayAndRunsItsContinuationOnce) {
    struct Case {
        std::int64_t day;
        float fillBefore, fillAfter;
        std::string before, after;
        int checks;
        // The extra reward's value when the day completes a cycle.
        std::string extra;
    };
    // Day 13 is worked out as follows: 13 % 7 = 6 fills 6/7 before collecting and 7/7 after, and
    // 13 / 7 = 1 earlier cycle is ticked. Since the bar becomes full, the second reward, 3000, is
    // shown. Day 365 is 52 full weeks plus 1 day, so the bar goes from 1/7 to 2/7 while the ticks
    // stay at 3.
    const std::vector<Case> cases = {
        {0, 0.f, 1.f / 7, "0/7", "1/7", 0, ""},
        {3, 3.f / 7, 4.f / 7, "3/7", "4/7", 0, ""},
        {6, 6.f / 7, 1.f, "6/7", "7/7", 0, "2000"},
        {7, 0.f, 1.f / 7, "0/7", "1/7", 1, ""},
        {13, 6.f / 7, 1.f, "6/7", "7/7", 1, "3000"},
        {27, 6.f / 7, 1.f, "6/7", "7/7", 3, "5000"},
        // Past the four cycles the last reward stays, and the chain goes on.
        {28, 0.f, 1.f / 7, "0/7", "1/7", 3, ""},
        {34, 6.f / 7, 1.f, "6/7", "7/7", 3, "5000"},
        {365, 1.f / 7, 2.f / 7, "1/7", "2/7", 3, ""},
    };
    const std::string extraText =
        std::string(kDaily) + "boxBonus/ExtraRewardCard/items/circleScore/Text";
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day));
        engine::GameObject* value = At(extraText);
        ASSERT_NE(value, nullptr);
        // A marker is written over the previous round's value. If it is still "-" at the end, the
        // screen did not touch the extra reward, which is what days that complete no cycle must
        // show.
        value->GetComponent<engine::Text>()->SetText("-");
        Server::SetDailyBonus(JSON::Rec(
            {{"day", c.day}, {"prize", JSON::Rec({{"items", JSON::Rec({{"Escudo", 2}})}})}}));
        int ended = 0;
        DailyBonusScreen::CheckDailyBonus([&] { ++ended; });
        DailyBonusScreen* screen = DailyBonusScreen::instance().Get();
        ASSERT_TRUE(Open(screen));
        EXPECT_TRUE(Global::isLockScreenOpen());
        EXPECT_NEAR(Fill(), c.fillBefore, 1e-4);
        EXPECT_EQ(TextAt(std::string(kDaily) + "boxBonus/ExtraRewardCard/progressNumber"),
                  c.before);
        EXPECT_EQ(TextAt(std::string(kDaily) + "boxBonus/CollectCard/textBag"), "COLETAR");
        int checks = 0;
        // Counts the rewards already ticked off. The last reward is never ticked in these cases,
        // since the cycle index stops at 3 of 4 rewards.
        for (const auto& place : screen->rewards) {
            if (place->GetGameObject()->FindChild("Check")->IsActiveInHierarchy()) ++checks;
        }
        EXPECT_EQ(checks, c.checks);
        // The lock overlay covers the screen while it opens, so the tap has to wait for it to go.
        // The assertion after it ends the test early, because each later step depends on that tap.
        StepUntil([] { return !Global::isLockScreenOpen(); }, 2);
        ASSERT_FALSE(Global::isLockScreenOpen());

        Tap(std::string(kDaily) + "touchArea");
        // A second touch while collecting does nothing more.
        driver->Tap(std::string(kDaily) + "touchArea");
        EXPECT_TRUE(screen->Collecting());
        // Waits for the two text changes one after the other, as they come during the animation.
        // The fill is compared only once the progress number has changed, since in between it may
        // hold any value on its way.
        StepUntil(
            [&] {
                return TextAt(std::string(kDaily) + "boxBonus/CollectCard/textBag") == "COLETADO";
            },
            2);
        StepUntil(
            [&] {
                return TextAt(std::string(kDaily) + "boxBonus/ExtraRewardCard/progressNumber") ==
                       c.after;
            },
            2);
        EXPECT_NEAR(Fill(), c.fillAfter, 1e-4);
        StepUntil([&] { return ended > 0; }, 8);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(TextAt(extraText), c.extra.empty() ? "-" : c.extra);
        // Three more seconds after the continuation would reveal a second run, and give the screen
        // time to close.
        driver->StepSeconds(3);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(Open(screen));
        EXPECT_FALSE(Global::isLockScreenOpen());
    }
}

// The continuation is counted across four calls. With a null bonus it runs inside the call itself,
// before any time is stepped, and the last call shows that a bonus already shown is used up
// without being set again.
TEST_F(RewardScreensTest, WithoutABonusTheChainGoesOnAtOnceAndABonusShowsOnce) {
    int ended = 0;
    Server::SetDailyBonus(JSON::Null());
    DailyBonusScreen::CheckDailyBonus([&] { ++ended; });
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(Open(DailyBonusScreen::instance().Get()));

    // A bonus is shown by one start-up; the next one (a second sign-in the
    // same day, the server granting nothing) goes straight on.
    Server::SetDailyBonus(JSON::Rec({{"day", 2}}));
    DailyBonusScreen::CheckDailyBonus([&] { ++ended; });
    EXPECT_TRUE(Open(DailyBonusScreen::instance().Get()));
    EXPECT_EQ(ended, 1);
    StepUntil([] { return !Global::isLockScreenOpen(); }, 2);
    Tap(std::string(kDaily) + "touchArea");
    StepUntil([&] { return ended == 2; }, 8);
    EXPECT_EQ(ended, 2);
    DailyBonusScreen::CheckDailyBonus([&] { ++ended; });
    EXPECT_EQ(ended, 3);
    EXPECT_FALSE(Open(DailyBonusScreen::instance().Get()));
}

// A single item is put at the centre, and several are spread evenly on a circle of radius 200. The
// second call comes while the screen is still open from the first, so it also covers new contents
// replacing old ones. Both calls pass an empty continuation, which the screen has to accept.
TEST_F(RewardScreensTest, PrizeItemsSitAtTheCentreOrAroundACircle) {
    const std::string items = std::string(kDaily) + "boxBonus/CollectCard/items/";
    DailyBonusScreen::ShowDailyBonus(
        JSON::Rec({{"day", 1}, {"prize", JSON::Rec({{"items", JSON::Rec({{"Escudo", 3}})}})}}), {});
    EXPECT_TRUE(Shown(items + "PowerUp (0)"));
    EXPECT_FALSE(Shown(items + "PowerUp (1)"));
    EXPECT_FLOAT_EQ(Position(items + "PowerUp (0)").x, 0.f);
    EXPECT_FLOAT_EQ(Position(items + "PowerUp (0)").y, 0.f);
    EXPECT_EQ(TextAt(items + "PowerUp (0)/Image/Text"), "3");
    EXPECT_EQ(At(items + "PowerUp (0)/Image")->GetComponent<engine::Image>()->GetSprite(),
              GameStaticData::itemsSprites().at("Escudo"));

    DailyBonusScreen::ShowDailyBonus(
        JSON::Rec(
            {{"day", 1},
             {"prize",
              JSON::Rec({{"items", JSON::Rec({{"Balão", 1}, {"Cola", 2}, {"Congelar", 5}})}})}}),
        {});
    const float r = 200.f;
    const float pi = 3.14159265f;
    for (int k = 0; k < 3; ++k) {
        const std::string place = items + "PowerUp (" + std::to_string(k) + ")";
        // Angles start at -90 degrees, straight below the centre, and go on in equal parts. For
        // three items that gives about (0, -200), (173.2, 100) and (-173.2, 100).
        const float a = 2.f * pi * static_cast<float>(k) / 3.f - pi / 2.f;
        EXPECT_TRUE(Shown(place));
        EXPECT_NEAR(Position(place).x, std::cos(a) * r, 1e-3) << place;
        EXPECT_NEAR(Position(place).y, std::sin(a) * r, 1e-3) << place;
    }
    EXPECT_NEAR(Position(items + "PowerUp (0)").y, -200.f, 1e-3);
    EXPECT_EQ(At(items + "PowerUp (0)/Image")->GetComponent<engine::Image>()->GetSprite(),
              GameStaticData::itemsSprites().at("Balão"));
    EXPECT_EQ(TextAt(items + "PowerUp (2)/Image/Text"), "5");
    EXPECT_FALSE(Shown(items + "PowerUp (3)"));
}

// The back key stands in for a touch here and follows the same limits: ignored while the lock
// overlay is up, accepted once, and without effect when pressed again during collection. Day 4
// therefore ends at "5/7", not further.
TEST_F(RewardScreensTest, TheBackKeyCollectsTheDailyBonusOnlyWhenTheScreenIsIdle) {
    int ended = 0;
    DailyBonusScreen::ShowDailyBonus(JSON::Rec({{"day", 4}}), [&] { ++ended; });
    DailyBonusScreen* screen = DailyBonusScreen::instance().Get();
    // While it opens the lock overlay is up: the key is ignored.
    Main::RouteBack();
    EXPECT_FALSE(screen->Collecting());
    StepUntil([] { return !Global::isLockScreenOpen(); }, 2);
    Main::RouteBack();
    EXPECT_TRUE(screen->Collecting());
    Main::RouteBack();
    StepUntil([&] { return ended > 0; }, 8);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(TextAt(std::string(kDaily) + "boxBonus/ExtraRewardCard/progressNumber"), "5/7");
}

// Runs the chest with points, items and both, on one screen object. The rounds follow each other,
// so the closed chest, its hint and the drum sound have to be restored each time the chest is
// opened anew.
TEST_F(RewardScreensTest, TheChestOpensOnceAndShowsThePrize) {
    struct Case {
        const char* label;
        bool gold;
        JSON prize;
        bool score;
        int items;
    };
    const std::vector<Case> cases = {
        {"points only", true, JSON::Rec({{"score", 15}}), true, 0},
        {"points and items", false,
         JSON::Rec({{"score", 10}, {"items", JSON::Rec({{"Cola", 2}, {"Escudo", 1}})}}), true, 2},
        {"items only", true, JSON::Rec({{"items", JSON::Rec({{"Confuso", 1}})}}), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int ended = 0;
        ChestScreen::OpenChest("Baú de premiação!", c.gold, c.prize, [&] { ++ended; });
        ChestScreen* chest = ChestScreen::instance().Get();
        ASSERT_TRUE(Open(chest));
        EXPECT_EQ(TextAt(std::string(kChest) + "title"), "Baú de premiação!");
        EXPECT_EQ(
            At(std::string(kChest) + "chest/closed")->GetComponent<engine::Image>()->GetSprite(),
            c.gold ? chest->chestGoldClosed : chest->chestNormalClosed);
        EXPECT_TRUE(ChestScreen::tamboresAudio()->IsPlaying());
        // Until its opening clip has played the chest takes no touch.
        EXPECT_FALSE(chest->ChestActive());
        // Calls the button's handler directly, past the touch handling, to show that the chest
        // itself refuses to open while it is not active. The hidden score is the sign that nothing
        // happened.
        chest->btChest();
        EXPECT_FALSE(Shown(std::string(kChest) + "items/circleScore"));
        StepUntil([&] { return chest->ChestActive(); }, 2);
        ASSERT_TRUE(chest->ChestActive());
        EXPECT_TRUE(Shown(std::string(kChest) + "hint"));
        Tap(std::string(kChest) + "chest");
        EXPECT_FALSE(Shown(std::string(kChest) + "hint"));
        EXPECT_TRUE(Shown(std::string(kChest) + "chest/open"));
        EXPECT_FALSE(Shown(std::string(kChest) + "chest/closed"));
        EXPECT_FALSE(ChestScreen::tamboresAudio()->IsPlaying());
        EXPECT_FALSE(chest->ChestActive());
        EXPECT_EQ(Shown(std::string(kChest) + "items/circleScore"), c.score);
        if (c.score) {
            EXPECT_EQ(TextAt(std::string(kChest) + "items/circleScore/Text"),
                      std::to_string(c.prize["score"].AsLong()));
        }
        // The places are filled from index 0 without gaps, so with two items places 0 and 1 are
        // shown and place 2 is hidden.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Shown(std::string(kChest) + "items/PowerUp (" + std::to_string(k) + ")"),
                      k < c.items)
                << k;
        }
        // Unlike the daily bonus, which centres a lone item at (0, 0), the chest keeps even one
        // item on the circle, at its first angle.
        if (c.items == 1) {
            // The chest's single item sits straight below the centre.
            EXPECT_NEAR(Position(std::string(kChest) + "items/PowerUp (0)").y, -200.f, 1e-3);
        }
        // The chest is already open, so this key press must neither close the screen nor bring the
        // continuation forward. The steps around it place the continuation between about 5.5 and
        // 6.5 seconds after the tap. The screen may still be closing at that moment, hence the
        // separate wait for it.
        Main::RouteBack();
        driver->StepSeconds(5.5);
        EXPECT_EQ(ended, 0);
        driver->StepSeconds(1);
        EXPECT_EQ(ended, 1);
        StepUntil([&] { return !Open(chest); }, 2);
        EXPECT_FALSE(Open(chest));
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(RewardScreensTest, TheBackKeyOpensTheChestOnce) {
    int ended = 0;
    ChestScreen::OpenChest("Baú de premiação!", true, JSON::Rec({{"score", 5}}), [&] { ++ended; });
    ChestScreen* chest = ChestScreen::instance().Get();
    StepUntil([&] { return chest->ChestActive(); }, 2);
    Main::RouteBack();
    EXPECT_TRUE(Shown(std::string(kChest) + "items/circleScore"));
    Main::RouteBack();
    // Longer than the 6.5 seconds or so the chest needs to finish, so a second opening caused by
    // the second key press would have shown in the count.
    driver->StepSeconds(8);
    EXPECT_EQ(ended, 1);
}

// Adds a signed-in user with device storage to the reward fixture, because the new level screen
// reads its bonus from the user record and books what it showed as progress.
class NewLevelTest : public RewardScreensTest {
  protected:
    void SetUp() override {
        RewardScreensTest::SetUp();
        // The storage is only borrowed: the fixture keeps a plain pointer and never deletes it.
        // Progress starts as an empty list because the tests count the records in it.
        storage = LocalStorage::Get("7", true);
        ASSERT_NE(storage, nullptr);
        storage->data.Set("progress", JSON::List());
        Server::SetUserStorage(storage);
        // No network: the synchronisation reports at once (offline mode
        // needs a session).
        Server::SetToken("sessao");
        Server::SetOfflineMode(true);
    }
    // Writes a fresh user record and has the server class take over the stored values. Progress
    // and the notes on levels already shown are left alone, so a second sign-in within a test
    // still meets what the first one left behind.
    void SignIn(std::int64_t level, const JSON& bonus) {
        storage->data.Set("user", JSON::Rec({{"name", "Ana Souza"},
                                             {"level", level},
                                             {"items", JSON::Dict()},
                                             {"new_level_bonus", bonus}}));
        storage->data.Set("scores", JSON::Dict());
        Server::UpdateLocalValues();
    }
    // Counts only records of the type "newLevel", so other progress entries would not disturb the
    // result.
    int NewLevelRecords() const {
        int n = 0;
        for (const JSON& record : *storage->data["progress"].list()) {
            if (record["type"].Str() == "newLevel") ++n;
        }
        return n;
    }
    // Runs the check to its end; returns how often the continuation ran.
    int Check() {
        int ended = 0;
        NewLevelScreen::CheckNewLevel([&] { ++ended; });
        StepUntil([&] { return ended > 0; }, 6);
        driver->StepSeconds(1);
        return ended;
    }

    LocalStorage* storage = nullptr;
};

// Follows one level-up from the screen to the booked record, the saved note and a repeated
// sign-in. For level 1 the old emblem is sprite 0 and the new one sprite 1, so the level is itself
// the index of the new emblem.
TEST_F(NewLevelTest, ANewLevelIsShownOnceWithItsEmblemsAndBonus) {
    SignIn(1, JSON::Rec({{"score", 500}, {"items", JSON::Rec({{"Escudo", 2}, {"Cola", 1}})}}));
    int ended = 0;
    NewLevelScreen::CheckNewLevel([&] { ++ended; });
    EXPECT_TRUE(Global::isLockScreenOpen());
    EXPECT_TRUE(Open(NewLevelScreen::instance().Get()));
    EXPECT_EQ(
        At(std::string(kLevel) + "thumb/emblema_old")->GetComponent<engine::Image>()->GetSprite(),
        GameStaticData::levelsSprites()[0]);
    EXPECT_EQ(
        At(std::string(kLevel) + "thumb/emblema_new")->GetComponent<engine::Image>()->GetSprite(),
        GameStaticData::levelsSprites()[1]);
    EXPECT_EQ(TextAt(std::string(kLevel) + "LevelName"), "Mirim");
    EXPECT_EQ(TextAt(std::string(kLevel) + "scoreBonus"), "+ 500 pts");
    EXPECT_TRUE(Shown(std::string(kLevel) + "items/PowerUp (1)"));
    EXPECT_FALSE(Shown(std::string(kLevel) + "items/PowerUp (2)"));
    // The back key does nothing: the screen plays through and closes itself.
    Main::RouteBack();
    StepUntil([&] { return ended > 0; }, 6);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(Open(NewLevelScreen::instance().Get()));
    EXPECT_FALSE(Global::isLockScreenOpen());

    // Booked once, noted on the device, and the bonus cleared by the merge.
    EXPECT_EQ(NewLevelRecords(), 1);
    EXPECT_TRUE(Server::localInfo()["alreadyShowedNewLevel_1"].AsBool());
    EXPECT_TRUE(Server::user()["new_level_bonus"].IsNull());
    // Forces the pending changes to disk and reads the file back, so the check covers the stored
    // note and not just the copy in memory. Without that note on disk, a restart could show the
    // same level again.
    LocalStorage::CheckAllNeedsSaving();
    const JSON saved = JSON::Parse(LocalStorage::ReadCrypto(storage->filePath));
    EXPECT_TRUE(saved["localInfo"]["alreadyShowedNewLevel_1"].AsBool());

    // The server's record may still carry the bonus (an old answer): the
    // device's note keeps the screen from coming back.
    SignIn(1, JSON::Rec({{"score", 500}}));
    // The continuation still runs, but the number of records stays at 1: the note for level 1
    // outweighs the bonus that has come back.
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(NewLevelRecords(), 1);
    EXPECT_FALSE(Open(NewLevelScreen::instance().Get()));
}

// The picture is taken 2.2 seconds in, while the screen is playing. After 5.2 seconds in total it
// must have closed by itself, with no touch and with an empty continuation.
TEST_F(NewLevelTest, TheNewLevelScreenLooksRight) {
    SignIn(6, JSON::Rec({{"score", 2000},
                         {"items", JSON::Rec({{"Escudo", 2}, {"Cola", 1}, {"Balão", 3}})}}));
    NewLevelScreen::CheckNewLevel({});
    driver->StepSeconds(2.2);
    Draw("new_level");
    driver->StepSeconds(3);
    EXPECT_FALSE(Open(NewLevelScreen::instance().Get()));
}

// Level 9 still has a screen while 0, -1, 10 and 99 have none. For those the continuation must run
// all the same, with no record booked, no note written and no lock overlay left behind, otherwise
// start-up would stall or a level would count as shown.
TEST_F(NewLevelTest, NothingIsBookedForALevelWithoutAScreen) {
    struct Case {
        std::int64_t level;
        bool shown;
    };
    for (const Case& c :
         std::vector<Case>{{0, false}, {-1, false}, {10, false}, {99, false}, {9, true}}) {
        SCOPED_TRACE(c.level);
        // Emptied for each case so that the count belongs to this level alone. The notes need no
        // such reset, because each level has its own key.
        storage->data.Set("progress", JSON::List());
        SignIn(c.level, JSON::Rec({{"score", 100}}));
        EXPECT_EQ(Check(), 1);
        EXPECT_EQ(NewLevelRecords(), c.shown ? 1 : 0);
        EXPECT_EQ(Server::localInfo()["alreadyShowedNewLevel_" + std::to_string(c.level)].AsBool(),
                  c.shown);
        EXPECT_FALSE(Global::isLockScreenOpen());
    }
    // No bonus in the record: nothing to show.
    storage->data.Set("progress", JSON::List());
    SignIn(3, JSON::Null());
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(NewLevelRecords(), 0);
}

// Takes pictures of the daily bonus and the chest at chosen moments. Day 9 is an ordinary day (9 %
// 7 = 2), while day 6 fills the bar and so brings up the extra reward. The longer waits after the
// pictures let one screen finish before the next is opened.
TEST_F(RewardScreensTest, EachScreenLooksRight) {
    Server::user() = JSON::Rec({{"name", "Ana Souza"}, {"level", 3}});
    DailyBonusScreen::ShowDailyBonus(
        JSON::Rec(
            {{"day", 9},
             {"prize",
              JSON::Rec({{"items", JSON::Rec({{"Escudo", 1}, {"Cola", 2}, {"Dobradinha", 1}})}})}}),
        {});
    driver->StepSeconds(1);
    Draw("daily_bonus_open");
    Main::RouteBack();
    driver->StepSeconds(1.2);
    Draw("daily_bonus_collected");
    driver->StepSeconds(4);

    DailyBonusScreen::ShowDailyBonus(JSON::Rec({{"day", 6}}), {});
    driver->StepSeconds(1);
    Main::RouteBack();
    driver->StepSeconds(2.6);
    Draw("daily_bonus_extra_reward");
    driver->StepSeconds(4);

    ChestScreen::OpenChest(
        "Baú de premiação!", true,
        JSON::Rec(
            {{"score", 20}, {"items", JSON::Rec({{"Balão", 1}, {"Cola", 1}, {"Escudo", 1}})}}),
        {});
    driver->StepSeconds(1);
    Draw("chest_closed");
    Main::RouteBack();
    driver->StepSeconds(1);
    Draw("chest_open");
    // Together with the second before the picture this makes 8 seconds after opening, enough for
    // the chest to finish before the fixture is torn down.
    driver->StepSeconds(7);
}

}  // namespace
}  // namespace vorn::test
