/*
 * Plays finger presses, moves and releases into the UI and compares the exact order of events that
 * the probes hear. Each injected step is handled in a frame of its own, so a list of events can be
 * read step by step. The cases cover the drag threshold, drops, clicks that a drag cancels, two
 * fingers at once, and handlers that move or destroy objects in the middle of a drag.
 */
#include <gtest/gtest.h>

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

// Canvas > Card (drag probe, also clickable) > Face (image), and Slot (drop
// probe) far to the right.
class DragDropTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        // Covers 100 to 200 on both axes, so the presses at (150, 150) hit its middle. The slot
        // covers 400 to 500 across at the same height.
        card = Box(canvas, "Card", {100, 100, 100, 100});
        drag = card->AddComponent<DragProbe>();
        card->AddComponent<ClickProbe>();
        // Covers the card completely and handles nothing itself, so events that hit it have to
        // reach the card above it in the tree.
        Box(card, "Face", {0, 0, 100, 100});
        slot = Box(canvas, "Slot", {400, 100, 100, 100});
        drop = slot->AddComponent<DropProbe>();
    }

    GameObject* card = nullptr;
    DragProbe* drag = nullptr;
    GameObject* slot = nullptr;
    DropProbe* drop = nullptr;
};

TEST_F(DragDropTest, ADragBeginsPastTheThresholdAndDropsBeforeItEnds) {
    Down({150, 150});
    MoveTo({155, 150});  // under the 10 pixel threshold: nothing yet
    EXPECT_TRUE(TakeHeard().empty());
    // The move that crosses the threshold brings both "begin" and the first "drag"; the next move
    // adds just a "drag".
    MoveTo({300, 150});
    MoveTo({450, 150});
    Up({450, 150});
    EXPECT_EQ(TakeHeard(),
              (Events{"Card.begin", "Card.drag", "Card.drag", "Slot.drop", "Card.end"}));
    // The probe keeps a copy of the event data, which can still be read after the finger is gone.
    EXPECT_EQ(drop->last.GetPointerDrag(), card);
    // The drag ended the click; the drag data is gone after the end.
    const PointerEventData* data = engine::PointerInput::GetEventData(0);
    EXPECT_EQ(data, nullptr);  // a finger is forgotten once it leaves
    // The press position stays where the finger went down while the position follows it.
    EXPECT_EQ(drag->last.pressPosition, (Vector2{150, 150}));
    EXPECT_EQ(drag->last.position, (Vector2{450, 150}));
}

TEST_F(DragDropTest, AMoveUnderTheThresholdStaysATap) {
    engine::Config::Set("input.dragThreshold", "30");
    Down({150, 150});
    // 20 across and 10 up is about 22 pixels: under 30, but more than the usual threshold of 10.
    MoveTo({170, 160});
    Up({170, 160});
    EXPECT_EQ(TakeHeard(), (Events{"Card.click"}));
}

TEST_F(DragDropTest, ADropTargetUnderTheDraggedObjectStillGetsTheDrop) {
    // The card is lifted over everything and follows the finger, covering
    // whatever it is over.
    slot->AddComponent<HoverProbe>();
    drag->onEvent = [this](const std::string& event, PointerEventData& e) {
        // Last among its siblings means on top, so the card now hides the slot from the finger.
        if (event == "begin") card->SetAsLastSibling();
        if (event == "drag") {
            // Half of the card's 100 pixels, which centres it on the finger. At (450, 150) its
            // corner is at (400, 100), exactly over the slot.
            card->GetTransform()->SetAnchoredPosition(e.position - Vector2{50, 50});
        }
    };
    // The move to 450 enters the slot, and "enter" comes before that step's "drag". On release the
    // order is drop, end, then exit.
    Down({150, 150});
    MoveTo({300, 150});
    MoveTo({450, 150});
    MoveTo({460, 150});
    Up({460, 150});
    EXPECT_EQ(TakeHeard(), (Events{"Card.begin", "Card.drag", "Slot.enter", "Card.drag",
                                   "Card.drag", "Slot.drop", "Card.end", "Slot.exit"}));
}

TEST_F(DragDropTest, ADragIsNoClickEvenWhenItEndsOverTheSameClickHandler) {
    // A clickable panel holding a draggable chip.
    GameObject* panel = Box(canvas, "Panel", {0, 400, 720, 400});
    panel->AddComponent<ClickProbe>();
    GameObject* chip = Box(panel, "Chip", {100, 100, 100, 100});
    chip->AddComponent<DragProbe>();
    // This point is inside the chip, which spans (100, 500) to (200, 600). The chip handles no
    // clicks, so the tap goes to the panel.
    TapAt({150, 550});
    EXPECT_EQ(TakeHeard(), (Events{"Panel.click"}));
    Frame(1.0);
    Down({150, 550});
    // Off the chip but still on the panel, so press and release share a click handler, and yet no
    // click may follow.
    MoveTo({400, 550});
    Up({400, 550});
    EXPECT_EQ(TakeHeard(), (Events{"Chip.begin", "Chip.drag", "Chip.end"}));
}

TEST_F(DragDropTest, ADragEndingOverNothingHasNoDrop) {
    Down({150, 150});
    // Nothing lies at (150, 600), so the drag ends with no target.
    MoveTo({150, 600});
    Up({150, 600});
    EXPECT_EQ(TakeHeard(), (Events{"Card.begin", "Card.drag", "Card.end"}));
}

TEST_F(DragDropTest, ADownHandlerMayStartTheDragAtTheFirstMove) {
    // PressProbe handles clicks too, so removing this one leaves a single click handler on the
    // card.
    engine::Object::DestroyImmediate(card->GetComponent<ClickProbe>());
    auto* press = card->AddComponent<PressProbe>();
    press->onEvent = [](const std::string& event, PointerEventData& e) {
        // The handler gets the live event data, so the change applies to the press in progress.
        if (event == "down") e.useDragThreshold = false;
    };
    Down({150, 150});
    // One pixel is enough once the threshold is off.
    MoveTo({151, 150});
    Up({151, 150});
    EXPECT_EQ(TakeHeard(), (Events{"Card.down", "Card.begin", "Card.drag", "Card.up", "Card.end"}));
    // The next press has the threshold again.
    press->onEvent = nullptr;
    Down({150, 150});
    // The same one-pixel move is now under the threshold and the press ends as a click, so the
    // flag did not carry over from the last press.
    MoveTo({151, 150});
    Up({151, 150});
    EXPECT_EQ(TakeHeard(), (Events{"Card.down", "Card.up", "Card.click"}));
}

TEST_F(DragDropTest, ACancelledDragEndsWithoutADrop) {
    Down({150, 150});
    // The finger is over the slot when it is cancelled, which would be a drop had it been lifted.
    MoveTo({450, 150});
    Input::InjectPointerCancel(0);
    Frame();
    EXPECT_EQ(TakeHeard(), (Events{"Card.begin", "Card.drag", "Card.end"}));
}

TEST_F(DragDropTest, TheDropTargetMayDestroyTheDraggedObject) {
    drop->onEvent = [this](const std::string& event, PointerEventData&) {
        // Runs after the drop is recorded and before the card would hear "end", which is why
        // "Card.end" is not in the list.
        if (event == "drop") engine::Object::DestroyImmediate(card);
    };
    Down({150, 150});
    MoveTo({450, 150});
    Up({450, 150});
    EXPECT_EQ(TakeHeard(), (Events{"Card.begin", "Card.drag", "Slot.drop"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DragDropTest, TheDraggedObjectMayDestroyItselfMidDrag) {
    drag->onEvent = [this](const std::string& event, PointerEventData&) {
        // Happens at the first "drag", so the second move has no card left to tell.
        if (event == "drag") engine::Object::DestroyImmediate(card);
    };
    Down({150, 150});
    MoveTo({300, 150});
    MoveTo({450, 150});
    Up({450, 150});
    // The drop still reaches the target; the dead object hears nothing more.
    EXPECT_EQ(TakeHeard(), (Events{"Card.begin", "Card.drag", "Slot.drop"}));
}

TEST_F(DragDropTest, TwoFingersDragTwoObjectsAtOnce) {
    GameObject* chip = Box(canvas, "Chip", {100, 400, 100, 100});
    chip->AddComponent<DragProbe>();
    // The second argument is the finger's id; each finger has its own press and its own drag.
    Down({150, 150}, 0);
    Down({150, 450}, 1);
    MoveTo({450, 150}, 0);
    MoveTo({150, 900}, 1);
    Up({450, 150}, 0);
    // Finger 1 lifts over empty space, so the chip gets "end" without a drop, untouched by the
    // drop of finger 0.
    Up({150, 900}, 1);
    EXPECT_EQ(TakeHeard(), (Events{"Card.begin", "Card.drag", "Chip.begin", "Chip.drag",
                                   "Slot.drop", "Card.end", "Chip.end"}));
}

}  // namespace
}  // namespace vorn::test
