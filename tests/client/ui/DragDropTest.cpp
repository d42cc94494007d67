// Dragging elements between drop targets and the input focus that raises a
// screen above the on-screen keyboard, through the engine's real pointer
// input, on a tree built in code.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/DragUI.h"
#include "client/ui/DropUI.h"
#include "client/ui/InputFocus.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "tests/client/ui/OverlayTreeFixture.h"

namespace vorn::test {
namespace {

// Two fixtures build small trees under the home screen and drive them with pointer events, Box
// placing the rectangles and Centre turning them back into screen points to aim at. The drag tests
// write the callbacks into one list of strings, so a single comparison checks both which events
// came and in which order. The focus tests compare the home screen's height with the one noted in
// SetUp. An injected event is followed by a stepped frame before its effect is read.
engine::GameObject* Box(engine::GameObject* parent, const std::string& name, engine::Vector2 pos,
                        engine::Vector2 size) {
    engine::GameObject* o = parent->CreateChild(name);
    o->GetTransform()->SetAnchoredPosition(pos);
    o->GetTransform()->SetSizeDelta(size);
    o->AddComponent<engine::Image>();
    return o;
}

// Read at the moment of the call, so take it again after the element or its screen has moved.
engine::Vector2 Centre(const engine::GameObject* o) {
    const engine::Rect r = engine::ScreenDriver::GetWorldRect(*o);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

class DragDropTest : public OverlayTreeTest {
  protected:
    void SetUp() override {
        OverlayTreeTest::SetUp();
        BuildTree({});
        // Home (720 x 1280, centre 360, 640): a list of three rows at the
        // top, a drop target at the bottom.
        list = home->CreateChild("list");
        list->GetTransform()->SetAnchoredPosition({0, 300});
        list->GetTransform()->SetSizeDelta({600, 400});
        for (int i = 0; i < 3; ++i) {
            // The list's centre is at y 640 + 300 = 940, so the rows at 120, 0 and -120 have their
            // centres at 1060, 940 and 820 on the screen.
            engine::GameObject* row =
                Box(list, "row" + std::to_string(i), {0, 120.f - 120.f * i}, {500, 100});
            DragUI* drag = row->AddComponent<DragUI>();
            drag->onDragStart = [this, i] { calls.push_back("start" + std::to_string(i)); };
            drag->onDrag = [this] {
                // How many onDrag calls a drag makes is not fixed, so a run of them is stored as
                // one "drag"; another event in between starts a new entry.
                if (calls.empty() || calls.back() != "drag") calls.push_back("drag");
                // A single null leaves this false for good. It starts as true, so it proves
                // something only together with a "drag" in `calls`.
                dragSeenWhileDragging &= DragUI::currentDrag().Get() != nullptr;
            };
            drag->onDragEnd = [this, i] { calls.push_back("end" + std::to_string(i)); };
            rows.push_back(row);
        }
        // Covers x 160 to 560 and y 140 to 340 on the screen; points such as (650, 50) lie outside
        // it.
        target = Box(home, "bin", {0, -400}, {400, 200});
        drop = target->AddComponent<DropUI>();
        drop->onDragEnter = [this](DragUI* d) { calls.push_back("enter:" + d->GetName()); };
        drop->onDragExit = [this](DragUI* d) { calls.push_back("exit:" + d->GetName()); };
        drop->onDrop = [this](DragUI* d) { calls.push_back("drop:" + d->GetName()); };
        ScreenUI::OpenRootScreen("Home");
        driver->StepFrames(1);
    }

    std::vector<engine::GameObject*> rows;
    engine::GameObject* list = nullptr;
    engine::GameObject* target = nullptr;
    DropUI* drop = nullptr;
    std::vector<std::string> calls;
    bool dragSeenWhileDragging = true;
};

using Calls = std::vector<std::string>;

TEST_F(DragDropTest, ADragOverNothingPutsTheElementBackInPlaceAndOrder) {
    engine::GameObject* row = rows[1];
    const engine::Vector3 local = row->GetTransform()->GetLocalPosition();
    driver->DragAt(Centre(row), {650, 50});
    EXPECT_EQ(row->GetParent(), list);
    // Having the old parent again is not enough: a row appended at the end would have index 2.
    EXPECT_EQ(row->GetSiblingIndex(), 1u);
    EXPECT_EQ(list->GetChild(0), rows[0]);
    EXPECT_EQ(list->GetChild(2), rows[2]);
    const engine::Vector3 back = row->GetTransform()->GetLocalPosition();
    EXPECT_NEAR(back.x, local.x, 1e-3f);
    EXPECT_NEAR(back.y, local.y, 1e-3f);
    EXPECT_EQ(calls, (Calls{"start1", "drag", "end1"}));
    EXPECT_TRUE(dragSeenWhileDragging);
    EXPECT_EQ(DragUI::currentDrag().Get(), nullptr);
}

TEST_F(DragDropTest, WhileDraggedTheElementIsLiftedToTheRootAndFollowsTheFinger) {
    engine::GameObject* row = rows[0];
    const engine::Vector2 start = Centre(row);
    const engine::Vector3 before = row->GetTransform()->GetPosition();
    engine::Input::InjectPointerDown(0, start);
    driver->StepFrames(1);
    // This move starts the drag, and its 40 px are not applied to the element. After that the row
    // follows the change of the pointer: from (40, 0) to (70, -200) gives the +30 and -200
    // expected below.
    engine::Input::InjectPointerMove(0, start + engine::Vector2{40, 0});
    driver->StepFrames(1);
    ASSERT_EQ(DragUI::currentDrag().Get(), row->GetComponent<DragUI>());
    EXPECT_EQ(row->GetParent(), root);
    // Lifted without a jump, then moved with the finger.
    engine::Vector3 now = row->GetTransform()->GetPosition();
    EXPECT_NEAR(now.x, before.x, 1e-3f);
    EXPECT_NEAR(now.y, before.y, 1e-3f);
    engine::Input::InjectPointerMove(0, start + engine::Vector2{70, -200});
    driver->StepFrames(1);
    now = row->GetTransform()->GetPosition();
    EXPECT_NEAR(now.x, before.x + 30, 1e-3f);
    EXPECT_NEAR(now.y, before.y - 200, 1e-3f);
    // At (430, 860) the pointer is still far above the bin, whose top is at 340, so the row goes
    // back to its list.
    engine::Input::InjectPointerUp(0, start + engine::Vector2{70, -200});
    driver->StepFrames(1);
    EXPECT_EQ(row->GetParent(), list);
    EXPECT_EQ(DragUI::currentDrag().Get(), nullptr);
}

// A drop handler runs before the element is told that its drag is over. The second "drag" stands
// for the moves over the bin.
TEST_F(DragDropTest, TheTargetHearsEnterAndDropBeforeTheElementHearsTheEnd) {
    driver->DragAt(Centre(rows[2]), Centre(target));
    EXPECT_EQ(calls, (Calls{"start2", "drag", "enter:row2", "drag", "drop:row2", "end2"}));
}

TEST_F(DragDropTest, LeavingTheTargetDuringTheDragIsReported) {
    const engine::Vector2 from = Centre(rows[0]);
    engine::Input::InjectPointerDown(0, from);
    driver->StepFrames(1);
    // One jump onto the bin and one off it, each with a frame of its own; x 650 is beyond the
    // bin's right edge at 560.
    for (engine::Vector2 to : {Centre(target), engine::Vector2{650, 60}}) {
        engine::Input::InjectPointerMove(0, to);
        driver->StepFrames(1);
    }
    engine::Input::InjectPointerUp(0, {650, 60});
    driver->StepFrames(1);
    // The first move lands on the target as the drag begins: the pointer
    // already carries the element when it enters.
    EXPECT_EQ(calls, (Calls{"enter:row0", "start0", "drag", "exit:row0", "drag", "end0"}));
}

// The press starts at x 210, inside the bin, which has no DragUI, so the pointer carries no
// element when it moves.
TEST_F(DragDropTest, APointerThatDragsNothingIsIgnoredByTheTarget) {
    // A press on the target itself and a plain hover of the mouse.
    driver->DragAt(Centre(target) + engine::Vector2{-150, 0}, Centre(target));
    engine::Input::InjectPointerMove(engine::Input::kMousePointerId, Centre(target));
    driver->StepFrames(1);
    engine::Input::InjectPointerMove(engine::Input::kMousePointerId, {10, 10});
    driver->StepFrames(1);
    EXPECT_TRUE(calls.empty());
}

// Both kinds of destruction must look the same from outside: no "end" call, one child fewer and no
// current drag.
TEST_F(DragDropTest, AnElementDestroyedByTheDropHandlerIsNotPutBack) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate);
        calls.clear();
        // Taken from the list and not from `rows`, whose first entry the first pass destroys. The
        // second pass therefore works on row1, and substr(3) makes "1" of its name.
        engine::GameObject* row = list->GetChild(0);
        const std::string name = row->GetName();
        drop->onDrop = [&](DragUI* d) {
            calls.push_back("drop:" + d->GetName());
            if (immediate) {
                engine::Object::DestroyImmediate(d->GetGameObject());
            } else {
                engine::Object::Destroy(d->GetGameObject());
            }
        };
        const std::size_t before = list->GetChildCount();
        driver->DragAt(Centre(row), Centre(target));
        // One more frame, so that the deferred Destroy has also been carried out before the
        // children are counted.
        driver->StepFrames(1);
        EXPECT_EQ(calls, (Calls{"start" + name.substr(3), "drag", "enter:" + name, "drag",
                                "drop:" + name}));
        EXPECT_EQ(list->GetChildCount(), before - 1);
        EXPECT_EQ(DragUI::currentDrag().Get(), nullptr);
        EXPECT_TRUE(errors.empty());
    }
}

// ---- Input focus

class InputFocusTest : public OverlayTreeTest {
  protected:
    void SetUp() override {
        OverlayTreeTest::SetUp();
        BuildTree({});
        // Inputs 80 high; their bottom edges at these heights (screen 1280).
        low = Input("low", 100);
        mid = Input("mid", 400);
        high = Input("high", 900);
        ScreenUI::OpenRootScreen("Home");
        driver->StepFrames(1);
        homeY = HomeY();
    }
    engine::GameObject* Input(const std::string& name, float bottom) {
        // Boxes are placed by their centre, measured from the middle of the screen, hence half the
        // height added and 640 taken off. A bottom of 100 gives -500, a centre at y 140.
        engine::GameObject* o = Box(home, name, {0, bottom + 40 - 640}, {400, 80});
        o->AddComponent<engine::InputField>();
        o->AddComponent<InputFocus>();
        return o;
    }
    float HomeY() const { return home->GetTransform()->GetPosition().y; }
    void TapInput(engine::GameObject* input) {
        driver->TapAt(Centre(input));
        driver->StepFrames(1);
    }

    engine::GameObject* low = nullptr;
    engine::GameObject* mid = nullptr;
    engine::GameObject* high = nullptr;
    float homeY = 0;
};

// The input's bottom edge is put on the line at 0.6 x 1280 = 768: from 100 the screen rises by
// 668, from 400 by 368. An input at 900 is above the line already, and the screen is not pulled
// down to meet it.
TEST_F(InputFocusTest, RaisesTheScreenSoThatTheInputSitsAt60PercentAndLowersItAgain) {
    struct Case {
        const char* name;
        engine::GameObject* input;
        float shift;
    } cases[] = {
        {"low input", low, 768 - 100},
        {"middle input", mid, 768 - 400},
        {"input already above 60 %", high, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TapInput(c.input);
        ASSERT_TRUE(c.input->GetComponent<engine::InputField>()->IsFocused());
        EXPECT_NEAR(HomeY(), homeY + c.shift, 1e-3f);
        EXPECT_EQ(InputFocus::currentFocus().Get(), c.input->GetComponent<InputFocus>());
        // A tap on nothing ends the focus; the keyboard goes and the screen comes back.
        driver->TapAt({20, 1270});
        driver->StepFrames(1);
        EXPECT_NEAR(HomeY(), homeY, 1e-3f);
        EXPECT_EQ(InputFocus::currentFocus().Get(), nullptr);
    }
}

// The second shift, 768 - 400 = 368, counts from the rest position. Measured on the raised screen,
// the middle input's bottom would be at 400 + 668 = 1068 and need no shift at all.
TEST_F(InputFocusTest, MovingToAnotherInputPutsTheScreenBackFirst) {
    TapInput(low);
    EXPECT_NEAR(HomeY(), homeY + 668, 1e-3f);
    // The middle input is now higher up on screen: aim at where it is.
    TapInput(mid);
    ASSERT_TRUE(mid->GetComponent<engine::InputField>()->IsFocused());
    EXPECT_NEAR(HomeY(), homeY + 368, 1e-3f);
    EXPECT_EQ(InputFocus::currentScreenFocus().Get(), home->GetComponent<ScreenUI>());
    // The stored position must stay the one at rest; storing the raised one would bring the screen
    // back 668 too high.
    EXPECT_NEAR(InputFocus::originalScreenPos().y, homeY, 1e-3f);
}

TEST_F(InputFocusTest, HidingTheKeyboardLowersTheScreenWhileTheInputKeepsTheFocus) {
    TapInput(low);
    engine::ScreenKeyboard::Hide();
    driver->StepFrames(1);
    EXPECT_TRUE(low->GetComponent<engine::InputField>()->IsFocused());
    EXPECT_NEAR(HomeY(), homeY, 1e-3f);
    // Shown again for the same field: raised again.
    engine::ScreenKeyboard::Show();
    driver->StepFrames(1);
    EXPECT_NEAR(HomeY(), homeY + 668, 1e-3f);
}

TEST_F(InputFocusTest, AnInputSwitchedOffWithTheFocusLowersItsScreen) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        // A different input for each pass, because the first pass leaves the low one inactive.
        engine::GameObject* input = destroy ? mid : low;
        TapInput(input);
        ASSERT_NE(InputFocus::currentFocus().Get(), nullptr);
        if (destroy) {
            engine::Object::DestroyImmediate(input);
        } else {
            input->SetActive(false);
        }
        // No frame is stepped before this check, so the screen has to come down within SetActive
        // or DestroyImmediate itself.
        EXPECT_NEAR(HomeY(), homeY, 1e-3f);
        EXPECT_EQ(InputFocus::currentScreenFocus().Get(), nullptr);
    }
}

TEST_F(InputFocusTest, MovesTheTopLevelScreenNotANestedOne) {
    engine::GameObject* inner = home->CreateChild("inner");
    // Stretched over home without margins, so the nested input's bottom is at 100 on the screen,
    // like the low input's, and the same 668 is expected.
    inner->GetTransform()->SetAnchorMin({0, 0});
    inner->GetTransform()->SetAnchorMax({1, 1});
    inner->GetTransform()->SetSizeDelta({0, 0});
    inner->AddComponent<engine::Canvas>();
    inner->AddComponent<ScreenUI>();
    engine::GameObject* nested = Box(inner, "nested", {0, 140 - 640}, {400, 80});
    nested->AddComponent<engine::InputField>();
    auto* focus = nested->AddComponent<InputFocus>();
    nested->GetComponent<engine::InputField>()->ActivateInputField();
    driver->StepFrames(1);
    ASSERT_EQ(InputFocus::currentFocus().Get(), focus);
    EXPECT_EQ(InputFocus::currentScreenFocus().Get(), home->GetComponent<ScreenUI>());
    EXPECT_NEAR(HomeY(), homeY + 668, 1e-3f);
}

// The object sits in a scene of its own with no ScreenUI above it. SetFocus must then leave
// currentFocus null, not pointing at an input that has no screen to raise.
TEST_F(InputFocusTest, AnInputOutsideAnyScreenLogsAndMovesNothing) {
    engine::Scene* other = engine::World::CreateScene("Loose");
    engine::GameObject* loose = other->CreateObject("loose");
    loose->AddComponent<engine::InputField>();
    loose->AddComponent<InputFocus>()->SetFocus();
    EXPECT_TRUE(ErrorLogged("Problem to find screen"));
    EXPECT_EQ(InputFocus::currentFocus().Get(), nullptr);
    EXPECT_NEAR(HomeY(), homeY, 1e-3f);
}

}  // namespace
}  // namespace vorn::test
