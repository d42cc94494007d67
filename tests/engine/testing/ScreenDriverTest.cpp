/*
 * Plays the user on a loaded screen: ScreenDriver finds objects by path, sends taps, drags, text
 * and back presses, and moves a virtual clock on. Set-up swaps the base fixture's scene for one
 * loaded from a file, whose probes note the events they receive; TakeHeard hands those over, and
 * tests compare them with the exact sequence expected. Actions return whether they worked and
 * leave the reason in GetLastError. Time comes from the fixture's clock, so frame counts and
 * durations can be checked exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneLoader.h"
#include "engine/loop/Time.h"
#include "engine/platform/Config.h"
#include "engine/testing/ScreenDriver.h"
#include "tests/engine/input/InputTestBase.h"

namespace vorn::test {
namespace {

using engine::GameObject;
using engine::ScreenDriver;
using engine::Vector2;

// Sets a flag in its Update once a second of game time has gone by.
class LateFlag : public engine::Behaviour {
    VORN_COMPONENT(LateFlag, engine::Behaviour)

  public:
    LateFlag() = default;
    bool raised = false;

  protected:
    void Update() override {
        if (engine::Time::GetTime() >= 1.0) raised = true;
    }
};

// The home screen of the fixtures' scene file on a 720 x 1280 screen.
class ScreenDriverTest : public InputTest {
  protected:
    // The order matters: the folder and the probe types have to be known before the scene is
    // loaded from them, and the driver is made last, on the clock the base fixture has set up.
    void SetUp() override {
        InputTest::SetUp();
        engine::World::UnloadScene(scene);  // the scene file brings its own canvas
        engine::Config::Set("assets.dir",
                            std::string(VORN_SOURCE_DIR) + "/tests/engine/testing/fixtures");
        engine::ComponentRegistry::Register<PressProbe>();
        engine::ComponentRegistry::Register<DragProbe>();
        engine::ComponentRegistry::Register<DropProbe>();
        engine::SceneLoader::Load("screens/Home");
        // Stops here if the scene did not load, since the next line uses the canvas without a
        // check.
        ASSERT_NE(ScreenDriver::Find("Canvas"), nullptr);
        // At scale 1 a layout unit is one pixel, so the positions expected below can be read
        // straight off the scene's layout.
        ScreenDriver::Find("Canvas")->GetTransform()->SetRootRect({720, 1280}, 1.f);
        driver = std::make_unique<ScreenDriver>(clock);
    }

    void TearDown() override {
        // Taken down in reverse: the driver goes before the base fixture whose clock it was given,
        // and the registry is emptied so that the next SetUp can register the probes afresh.
        driver.reset();
        engine::ComponentRegistry::Reset();
        InputTest::TearDown();
    }

    std::unique_ptr<ScreenDriver> driver;
};

TEST_F(ScreenDriverTest, FindsObjectsByPathAndMeasuresThemOnScreen) {
    GameObject* play = ScreenDriver::Find("Canvas/Home/btPlay");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetPath(), "Canvas/Home/btPlay");
    auto rect = ScreenDriver::GetWorldRect("Canvas/Home/btPlay");
    // The result is optional and is read through below, so a missing one has to end the test here.
    ASSERT_TRUE(rect);
    EXPECT_NEAR(rect->x, 210, 1e-3);
    EXPECT_NEAR(rect->y, 690, 1e-3);
    EXPECT_NEAR(rect->width, 300, 1e-3);
    EXPECT_NEAR(rect->height, 100, 1e-3);
    EXPECT_EQ(ScreenDriver::Find("Canvas/Home/btNone"), nullptr);
    EXPECT_EQ(ScreenDriver::Find("Canvas//btPlay"), nullptr);
    EXPECT_EQ(ScreenDriver::Find(""), nullptr);
    // Of two siblings with one name, the active one.
    GameObject* home = ScreenDriver::Find("Canvas/Home");
    GameObject* stale = home->CreateChild("btPlay");
    // Puts play behind the new sibling. Both are active at this point, so the order among siblings
    // decides and the new one wins.
    play->SetAsLastSibling();
    EXPECT_EQ(ScreenDriver::Find("Canvas/Home/btPlay"), stale);
    stale->SetActive(false);
    EXPECT_EQ(ScreenDriver::Find("Canvas/Home/btPlay"), play);
    play->SetActive(false);
    EXPECT_EQ(ScreenDriver::Find("Canvas/Home/btPlay"), stale);  // none active: the first
}

TEST_F(ScreenDriverTest, TapReachesAButtonThroughTheRealRayCast) {
    EXPECT_TRUE(driver->Tap("Canvas/Home/btPlay"));
    // A click follows only when press and release land on the same object, so these three entries
    // show that both reached the button.
    EXPECT_EQ(TakeHeard(), (Events{"btPlay.down", "btPlay.up", "btPlay.click"}));
    // A turned button is aimed at its own centre.
    EXPECT_TRUE(driver->Tap("Canvas/Home/btShop"));
    EXPECT_EQ(TakeHeard(), (Events{"btShop.down", "btShop.up", "btShop.click"}));
}

TEST_F(ScreenDriverTest, ATapOnACoveredOrHiddenButtonDoesNothing) {
    struct Case {
        const char* name;
        // A plain function pointer, so the set-ups can't capture the fixture and look their
        // objects up through the static Find instead.
        void (*setup)();
        const char* error;
    };
    const Case cases[] = {
        {"under the pop-up", [] { ScreenDriver::Find("Canvas/Popup")->SetActive(true); },
         "\"Canvas/Popup\" is"},
        {"in a hidden canvas",
         [] {
             ScreenDriver::Find("Canvas/Home")->AddComponent<engine::Canvas>()->SetEnabled(false);
         },
         "nothing is"},
        {"inactive", [] { ScreenDriver::Find("Canvas/Home/btPlay")->SetActive(false); },
         "nothing is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the screen by hand for each row, because each set-up leaves something covered
        // or hidden that would spoil the next. The `driver` used below is therefore a new one.
        TearDown();
        SetUp();
        c.setup();
        EXPECT_FALSE(driver->Tap("Canvas/Home/btPlay"));
        // The message tells the two failures apart: a covered button names the object on top,
        // while a hidden or inactive one reports that nothing was hit.
        EXPECT_NE(driver->GetLastError().find(c.error), std::string::npos)
            << driver->GetLastError();
        EXPECT_TRUE(TakeHeard().empty());
    }
}

TEST_F(ScreenDriverTest, AMissingPathSendsNothingAndStepsNoFrame) {
    const auto frames = clock->GetFrameCount();
    EXPECT_FALSE(driver->Tap("Canvas/Home/btMissing"));
    // The card exists and only the target is missing. Both ends have to be found before the press
    // is sent, or the card would be left half dragged.
    EXPECT_FALSE(driver->Drag("Canvas/Home/Card", "Canvas/Nowhere"));
    EXPECT_FALSE(driver->Type("Canvas/Home/Nope", "x"));
    // The last error belongs to the latest failed call, here the one to Type.
    EXPECT_NE(driver->GetLastError().find("Canvas/Home/Nope"), std::string::npos);
    EXPECT_EQ(clock->GetFrameCount(), frames);
    EXPECT_TRUE(TakeHeard().empty());
}

// The times are taken inside the down and up handlers, so they measure what the button sees. Being
// off by a single frame of a sixtieth of a second would already fail.
TEST_F(ScreenDriverTest, LongPressHoldsForTheTimeAsked) {
    double downAt = -1, upAt = -1;
    auto* probe = ScreenDriver::Find("Canvas/Home/btPlay")->GetComponent<PressProbe>();
    probe->onEvent = [&](const std::string& event, engine::PointerEventData&) {
        if (event == "down") downAt = engine::Time::GetUnscaledTime();
        if (event == "up") upAt = engine::Time::GetUnscaledTime();
    };
    EXPECT_TRUE(driver->LongPress("Canvas/Home/btPlay", 0.9));
    EXPECT_NEAR(upAt - downAt, 0.9, 1e-6);
}

TEST_F(ScreenDriverTest, DragsCarryTheObjectToATarget) {
    // Four steps give four drag events. The target hears the drop before the card hears the end of
    // its drag.
    EXPECT_TRUE(driver->Drag("Canvas/Home/Card", "Canvas/Home/Slot", 4));
    EXPECT_EQ(TakeHeard(), (Events{"Card.begin", "Card.drag", "Card.drag", "Card.drag", "Card.drag",
                                   "Slot.drop", "Card.end"}));
    // Moves by an offset instead of to an object. Nothing takes the drop this time, so the drag
    // simply ends.
    EXPECT_TRUE(driver->DragBy("Canvas/Home/Card", {0, 300}, 2));
    EXPECT_EQ(TakeHeard(), (Events{"Card.begin", "Card.drag", "Card.drag", "Card.end"}));
}

TEST_F(ScreenDriverTest, TypesIntoAnInputThroughATap) {
    auto* nick = ScreenDriver::Find("Canvas/Home/Nick")->GetComponent<engine::InputField>();
    EXPECT_TRUE(driver->Type("Canvas/Home/Nick", "joaozinho99"));
    EXPECT_EQ(nick->GetText(), "joaozinh");  // the field's limit of 8
    // Typing counts as done when a focused field got the text, even though this one is full and
    // keeps none of it.
    EXPECT_TRUE(driver->TypeText("!"));
    EXPECT_EQ(nick->GetText(), "joaozinh");
    driver->PressKey(engine::Key::Backspace);
    EXPECT_TRUE(driver->TypeText("o"));
    // Backspace left "joaozin", which makes room for exactly one more letter.
    EXPECT_EQ(nick->GetText(), "joaozino");
    driver->PressKey(engine::Key::Enter);
    // Enter gives up the focus, and without a focused field TypeText has nowhere to send its text
    // and returns false.
    EXPECT_FALSE(nick->IsFocused());
    EXPECT_FALSE(driver->TypeText("x"));
    // A field that cannot take the focus takes no text.
    nick->SetInteractable(false);
    EXPECT_FALSE(driver->Type("Canvas/Home/Nick", "x"));
    EXPECT_EQ(nick->GetText(), "joaozino");
    // Nor does a path without a field.
    EXPECT_FALSE(driver->Type("Canvas/Home/btPlay", "x"));
}

TEST_F(ScreenDriverTest, PressBackReachesTheAppOnce) {
    int backs = 0;
    engine::Input::AddBackListener([&] { ++backs; });
    driver->PressBack();
    EXPECT_EQ(backs, 1);
    // The flag lasts for the frame of the press and the next frame clears it, whereas the listener
    // is called once per press.
    EXPECT_TRUE(engine::Input::WasBackPressed());
    driver->StepFrames(1);
    EXPECT_FALSE(engine::Input::WasBackPressed());
    EXPECT_EQ(backs, 1);
}

TEST_F(ScreenDriverTest, StepsExactAmountsOfVirtualTime) {
    const double start = clock->GetSteadySeconds();
    const auto frames = clock->GetFrameCount();
    driver->StepSeconds(1.0);
    EXPECT_NEAR(clock->GetSteadySeconds() - start, 1.0, 1e-9);
    EXPECT_EQ(clock->GetFrameCount() - frames, 60);
    // A quarter of a second at 10 frames a second would be 2.5 frames. The count is rounded up to
    // 3 and each frame shortened to 0.25 / 3, so the clock lands exactly on the time asked for.
    driver->StepSeconds(0.25, 10);  // three frames of a twelfth of a second
    EXPECT_EQ(clock->GetFrameCount() - frames, 63);
    EXPECT_NEAR(engine::Time::GetDeltaTime(), 0.25 / 3, 1e-6);
    EXPECT_NEAR(clock->GetSteadySeconds() - start, 1.25, 1e-9);
    driver->StepFrames(2);
    EXPECT_EQ(clock->GetFrameCount() - frames, 65);
}

// The flag goes up at one second of game time. The first call gives up at 0.5, and the second
// carries on from there and ends well before its own limit of 5.
TEST_F(ScreenDriverTest, RunUntilStopsWhenTheConditionHoldsOrTimeRunsOut) {
    auto* flag = ScreenDriver::Find("Canvas")->AddComponent<LateFlag>();
    EXPECT_FALSE(driver->RunUntil([&] { return flag->raised; }, 0.5));
    EXPECT_NEAR(engine::Time::GetTime(), 0.5, 1e-6);
    EXPECT_TRUE(driver->RunUntil([&] { return flag->raised; }, 5.0));
    // Up to one frame of slack, since the condition is only looked at between frames and the
    // summed steps may fall just short of 1.0.
    EXPECT_NEAR(engine::Time::GetTime(), 1.0, 1.0 / 60 + 1e-6);
    // Already true: no frame at all.
    const auto frames = clock->GetFrameCount();
    // The condition is tested before the first step, so even a limit of zero succeeds when it
    // already holds.
    EXPECT_TRUE(driver->RunUntil([] { return true; }, 0.0));
    EXPECT_EQ(clock->GetFrameCount(), frames);
}

}  // namespace
}  // namespace vorn::test
