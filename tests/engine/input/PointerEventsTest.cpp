#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/input/PointerInput.h"
#include "engine/platform/Config.h"
#include "tests/engine/input/InputTestBase.h"

namespace vorn::test {
namespace {

using engine::GameObject;
using engine::Input;
using engine::PointerEventData;
using engine::Vector2;

// Canvas > Button (press probe) > Icon (image, no handler), and Other (press
// probe) to the right.
class PointerEventsTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        button = Box(canvas, "Button", {100, 100, 200, 100});
        buttonProbe = button->AddComponent<PressProbe>();
        icon = Box(button, "Icon", {10, 10, 50, 50});
        other = Box(canvas, "Other", {400, 100, 200, 100});
        other->AddComponent<PressProbe>();
    }

    static constexpr Vector2 kOnIcon{130, 130};
    static constexpr Vector2 kOnButton{250, 150};
    static constexpr Vector2 kOnOther{500, 150};
    static constexpr Vector2 kOnNothing{700, 1000};

    GameObject* button = nullptr;
    PressProbe* buttonProbe = nullptr;
    GameObject* icon = nullptr;
    GameObject* other = nullptr;
};

TEST_F(PointerEventsTest, PressesGoToTheFirstHandlerUpTheTreeAndReleasesToWhatWasPressed) {
    struct Case {
        const char* name;
        Vector2 press;
        std::vector<Vector2> moves;
        Vector2 release;
        Events heard;
    };
    const Case cases[] = {
        {"tap on a child without handlers",
         kOnIcon,
         {},
         kOnIcon,
         {"Button.down", "Button.up", "Button.click"}},
        {"released elsewhere on the same button",
         kOnIcon,
         {},
         kOnButton,
         {"Button.down", "Button.up", "Button.click"}},
        {"released over another handler", kOnButton, {}, kOnOther, {"Button.down", "Button.up"}},
        {"released over nothing",
         kOnButton,
         {kOnNothing},
         kOnNothing,
         {"Button.down", "Button.up"}},
        {"moved off and back before the release",
         kOnButton,
         {kOnNothing, kOnButton},
         kOnButton,
         {"Button.down", "Button.up", "Button.click"}},
        {"pressed on nothing, released on a button", kOnNothing, {}, kOnButton, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Down(c.press);
        for (Vector2 m : c.moves) MoveTo(m);
        Up(c.release);
        EXPECT_EQ(TakeHeard(), c.heard);
        Frame(1.0);  // apart from the next case's press
    }
}

TEST_F(PointerEventsTest, AClickHandlerAloneIsThePressedObject) {
    GameObject* link = Box(canvas, "Link", {100, 400, 200, 100});
    link->AddComponent<ClickProbe>();
    Down({150, 450});
    const PointerEventData* data = engine::PointerInput::GetEventData(0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetPointerPress(), link);
    EXPECT_EQ(data->rawPointerPress.Get(), link);
    Up({150, 450});
    EXPECT_EQ(TakeHeard(), (Events{"Link.click"}));
}

TEST_F(PointerEventsTest, EventDataCarriesPositionsPressAndClickCounts) {
    buttonProbe->onEvent = [](const std::string& event, PointerEventData& e) {
        if (event == "up") {
            EXPECT_EQ(e.pointerId, 3);
            EXPECT_EQ(e.pressPosition, (Vector2{130, 130}));
            EXPECT_EQ(e.position, (Vector2{140, 135}));
            EXPECT_EQ(e.delta, (Vector2{10, 5}));
        }
    };
    Down({130, 130}, 3);
    Up({140, 135}, 3);
    EXPECT_EQ(buttonProbe->last.clickCount, 1);
    buttonProbe->onEvent = nullptr;
    // Presses of the same handler less than 0.3 s apart make a series.
    Frame(0.1);
    TapAt(kOnButton, 3);
    EXPECT_EQ(buttonProbe->last.clickCount, 2);
    Frame(0.5);
    TapAt(kOnButton, 3);
    EXPECT_EQ(buttonProbe->last.clickCount, 1);
}

TEST_F(PointerEventsTest, EnterAndExitFollowTheMouseAndStopAtWhatStaysUnder) {
    button->GetComponent<PressProbe>()->SetEnabled(false);
    button->AddComponent<HoverProbe>();
    icon->AddComponent<HoverProbe>();
    other->AddComponent<HoverProbe>();
    const int mouse = Input::kMousePointerId;
    MoveTo(kOnButton, mouse);
    EXPECT_EQ(TakeHeard(), (Events{"Button.enter"}));
    MoveTo(kOnIcon, mouse);  // still over the button: it hears nothing
    EXPECT_EQ(TakeHeard(), (Events{"Icon.enter"}));
    MoveTo(kOnOther, mouse);
    EXPECT_EQ(TakeHeard(), (Events{"Icon.exit", "Button.exit", "Other.enter"}));
    // The mouse hovers on after a press.
    TapAt(kOnOther, mouse);
    EXPECT_EQ(TakeHeard(), (Events{"Other.down", "Other.up", "Other.click"}));
    MoveTo(kOnNothing, mouse);
    EXPECT_EQ(TakeHeard(), (Events{"Other.exit"}));
}

TEST_F(PointerEventsTest, AFingerEntersWhenItTouchesAndExitsWhenItLeaves) {
    button->AddComponent<HoverProbe>();
    Down(kOnButton);
    Up(kOnButton);
    EXPECT_EQ(TakeHeard(),
              (Events{"Button.enter", "Button.down", "Button.up", "Button.click", "Button.exit"}));
    // A move of a finger that is not touching is nothing.
    MoveTo(kOnButton);
    EXPECT_TRUE(TakeHeard().empty());
}

TEST_F(PointerEventsTest, WhatMovesUnderAStillPointerSendsEnterAndExit) {
    button->AddComponent<HoverProbe>();
    other->AddComponent<HoverProbe>();
    Down(kOnButton);
    TakeHeard();
    // The other box slides under the finger.
    other->GetTransform()->SetAnchoredPosition({150, 120});
    Frame();
    EXPECT_EQ(TakeHeard(), (Events{"Button.exit", "Other.enter"}));
    Up(kOnButton);
    EXPECT_EQ(TakeHeard(), (Events{"Button.up", "Other.exit"}));
}

TEST_F(PointerEventsTest, TwoFingersPressAndReleaseIndependently) {
    Down(kOnButton, 0);
    Down(kOnOther, 1);
    EXPECT_EQ(Input::GetPointerDownCount(), 2);
    Up(kOnButton, 0);
    EXPECT_EQ(TakeHeard(), (Events{"Button.down", "Other.down", "Button.up", "Button.click"}));
    // The first finger was the primary one: it is no longer held, the other still is.
    EXPECT_FALSE(Input::IsPointerHeld());
    EXPECT_TRUE(Input::IsPointerDown(1));
    MoveTo({520, 160}, 1);
    Up({520, 160}, 1);
    EXPECT_EQ(TakeHeard(), (Events{"Other.up", "Other.click"}));
    // A second finger released over the first one's button does not click it.
    Down(kOnButton, 0);
    Down(kOnOther, 1);
    Up(kOnButton, 1);
    Up(kOnButton, 0);
    EXPECT_EQ(TakeHeard(),
              (Events{"Button.down", "Other.down", "Other.up", "Button.up", "Button.click"}));
}

TEST_F(PointerEventsTest, PolledStateFollowsThePrimaryPointerFrameByFrame) {
    EXPECT_FALSE(Input::WasPointerPressed());
    Input::InjectPointerDown(0, {10, 20});
    Frame();
    EXPECT_TRUE(Input::WasPointerPressed());
    EXPECT_TRUE(Input::IsPointerHeld());
    EXPECT_EQ(Input::GetPointerPosition(), (Vector2{10, 20}));
    // A second finger is not the primary one.
    Input::InjectPointerDown(1, {300, 300});
    Input::InjectPointerMove(0, {15, 25});
    Frame();
    EXPECT_FALSE(Input::WasPointerPressed());
    EXPECT_EQ(Input::GetPrimaryPointerId(), 0);
    EXPECT_EQ(Input::GetPointerPosition(), (Vector2{15, 25}));
    EXPECT_EQ(Input::GetPointerPosition(1), (Vector2{300, 300}));
    Input::InjectPointerUp(0, {16, 26});
    Frame();
    EXPECT_TRUE(Input::WasPointerReleased());
    EXPECT_FALSE(Input::IsPointerHeld());
    EXPECT_EQ(Input::GetPointerPosition(), (Vector2{16, 26}));  // where it was last
    Frame();
    EXPECT_FALSE(Input::WasPointerReleased());
    // Pressed and released between two frames: both this frame.
    Input::InjectPointerUp(1, {300, 300});
    Input::InjectPointerDown(2, {40, 40});
    Input::InjectPointerUp(2, {40, 40});
    Frame();
    EXPECT_TRUE(Input::WasPointerPressed());
    EXPECT_TRUE(Input::WasPointerReleased());
    EXPECT_EQ(Input::GetPrimaryPointerId(), 2);
}

TEST_F(PointerEventsTest, APressOfAPointerAlreadyDownEndsTheFirstPressWithoutAClick) {
    Down(kOnButton);
    Down(kOnOther);
    Up(kOnOther);
    EXPECT_EQ(TakeHeard(),
              (Events{"Button.down", "Button.up", "Other.down", "Other.up", "Other.click"}));
}

TEST_F(PointerEventsTest, ACancelledPressSendsTheUpButNoClick) {
    Down(kOnButton);
    Input::InjectPointerCancel(0);
    Frame();
    EXPECT_EQ(TakeHeard(), (Events{"Button.down", "Button.up"}));
    EXPECT_FALSE(Input::IsPointerDown(0));
}

TEST_F(PointerEventsTest, HandlersMayDestroyTheirObjectOrOthers) {
    // The button destroys itself at its down: no up, no click, no crash.
    buttonProbe->onEvent = [this](const std::string& event, PointerEventData&) {
        if (event == "down") engine::Object::DestroyImmediate(button);
    };
    Down(kOnIcon);
    Up(kOnIcon);
    EXPECT_EQ(TakeHeard(), (Events{"Button.down"}));

    // Two handlers on one object: the first destroys the second, which is
    // then not called.
    auto* first = other->GetComponent<PressProbe>();
    auto* second = other->AddComponent<PressProbe>();
    first->onEvent = [second](const std::string& event, PointerEventData&) {
        if (event == "click") engine::Object::DestroyImmediate(second);
    };
    TapAt(kOnOther);
    EXPECT_EQ(TakeHeard(),
              (Events{"Other.down", "Other.down", "Other.up", "Other.up", "Other.click"}));

    // A click that destroys the whole screen.
    first->onEvent = [this](const std::string& event, PointerEventData&) {
        if (event == "click") engine::Object::DestroyImmediate(canvas);
    };
    Frame(1.0);
    TapAt(kOnOther);
    EXPECT_EQ(TakeHeard(), (Events{"Other.down", "Other.up", "Other.click"}));
    TapAt(kOnOther);
    EXPECT_TRUE(TakeHeard().empty());
}

TEST_F(PointerEventsTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    auto* second = button->AddComponent<PressProbe>();
    buttonProbe->onEvent = [](const std::string& event, PointerEventData&) {
        if (event == "down") throw std::runtime_error("boom");
    };
    TapAt(kOnButton);
    EXPECT_EQ(TakeHeard(), (Events{"Button.down", "Button.down", "Button.up", "Button.up",
                                   "Button.click", "Button.click"}));
    EXPECT_TRUE(ErrorLogged("boom"));
    (void)second;
}

TEST_F(PointerEventsTest, ADisabledOrInactiveHandlerIsPassedOver) {
    // With the button's handler disabled the press finds nobody up the tree.
    buttonProbe->SetEnabled(false);
    TapAt(kOnIcon);
    EXPECT_TRUE(TakeHeard().empty());
    // A handler turned off between down and up does not get the up.
    buttonProbe->SetEnabled(true);
    Frame(1.0);
    Down(kOnIcon);
    buttonProbe->SetEnabled(false);
    Up(kOnIcon);
    EXPECT_EQ(TakeHeard(), (Events{"Button.down"}));
}

TEST_F(PointerEventsTest, AnEngineResetAlsoStartsTheInputAfresh) {
    int oldBacks = 0, newBacks = 0;
    Input::AddBackListener([&] { ++oldBacks; });
    Down(kOnButton);
    // What a test does between cases: the engine's hooks go, and with them
    // the held finger and the listeners of the old run.
    engine::Engine::Reset();
    engine::Engine::SetClock(clock);
    Input::AddBackListener([&] { ++newBacks; });
    EXPECT_EQ(Input::GetPointerDownCount(), 0);
    TakeHeard();
    TapAt(kOnOther);
    EXPECT_EQ(TakeHeard(), (Events{"Other.down", "Other.up", "Other.click"}));
    Key(engine::Key::Back);
    EXPECT_EQ(oldBacks, 0);
    EXPECT_EQ(newBacks, 1);
}

}  // namespace
}  // namespace vorn::test
