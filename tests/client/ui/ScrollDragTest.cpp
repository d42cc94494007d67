// Scroll views driven by fingers on the virtual clock: measuring, dragging,
// clamping, coasting, one finger per axis with nesting, and the screen's reset.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/loop/Time.h"
#include "tests/client/ui/ToolkitFixture.h"

namespace vorn::test {
namespace {

using engine::Input;
using engine::Vector2;

// Fingers are simulated by injecting pointer events and stepping the virtual clock a frame at a
// time, and the tests then read each view's scroll value, speed and content position. A press has
// to come before the moves and the release of the same finger. Which view holds the vertical and
// the horizontal axis is static state shared by the views, so a press can be refused because of
// another finger. Expected speeds are the distance moved in a frame times 60.
constexpr double kFrame = 1.0 / 60;

// Inner and Inner2 scroll vertically and sit inside Strip, which scrolls horizontally; List stands
// apart from them.
class ScrollDragTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        scene = Load("Scrolls");
        list = Get<ScrollUI>(scene, "UI/List");
        strip = Get<ScrollUI>(scene, "UI/Strip");
        inner = Get<ScrollUI>(scene, "UI/Strip/Row/Inner");
        inner2 = Get<ScrollUI>(scene, "UI/Strip/Row/Inner2");
        // A fatal failure here skips the test body, so the tests use the four views without
        // checks.
        ASSERT_TRUE(list && strip && inner && inner2);
    }
    // A missing path is recorded as a failure and yields a default Vector2, so the test carries on
    // and never reads an empty result.
    static Vector2 Centre(const std::string& path) {
        auto rect = engine::ScreenDriver::GetWorldRect(path);
        EXPECT_TRUE(rect) << path;
        return rect ? Vector2(rect->x + rect->width / 2, rect->y + rect->height / 2) : Vector2();
    }
    void Down(int finger, Vector2 at) {
        Input::InjectPointerDown(finger, at);
        driver->StepFrames(1);
    }
    // One move is one frame, so the step length sets the speed: 20 units give 20 x 60 = 1200 per
    // second.
    void Move(int finger, Vector2 to) {
        Input::InjectPointerMove(finger, to);
        driver->StepFrames(1);
    }
    // The release frame is stepped too, so after this call a moving view has already coasted once.
    void Up(int finger, Vector2 at) {
        Input::InjectPointerUp(finger, at);
        driver->StepFrames(1);
    }
    // Vertical content moves towards +y as the scroll value grows, so the two are equal.
    // Horizontal content moves towards -x.
    static float ContentY(const ScrollUI* view) { return view->rectContent->GetLocalPosition().y; }

    engine::Scene* scene = nullptr;
    ScrollUI* list = nullptr;
    ScrollUI* strip = nullptr;
    ScrollUI* inner = nullptr;
    ScrollUI* inner2 = nullptr;
};

// The range is content minus viewport, 1000 - 400 = 600, and is 0, not negative, when the content
// is the shorter. Pivot and anchor sit at the starting edge, so a scroll of 0 puts the content at
// position 0.
TEST_F(ScrollDragTest, MeasuresAndPinsItsContent) {
    EXPECT_EQ(list->visibleSize, 400.f);
    EXPECT_EQ(list->contentSize, 1000.f);
    EXPECT_EQ(list->scrollTotal, 600.f);
    EXPECT_EQ(list->rectContent->GetPivot().y, 1.f);
    EXPECT_EQ(list->rectContent->GetAnchorMin().y, 1.f);
    EXPECT_EQ(ContentY(list), 0.f);
    EXPECT_EQ(strip->scrollTotal, 800.f);
    EXPECT_EQ(strip->rectContent->GetPivot().x, 0.f);
    EXPECT_EQ(Get<ScrollUI>(scene, "UI/Short")->scrollTotal, 0.f);
}

TEST_F(ScrollDragTest, TheContentFollowsTheFingerAndCoastsAfterRelease) {
    const Vector2 start = Centre("UI/List");
    Down(0, start);
    EXPECT_TRUE(list->onScroll);
    EXPECT_EQ(ScrollUI::currentVerticalScroll().Get(), list);
    for (int step = 1; step <= 5; ++step) {
        Move(0, start + Vector2(3.f * step, 20.f * step));  // across the axis counts for nothing
        EXPECT_NEAR(list->scrollValue, 20.f * step, 1e-3);
        EXPECT_NEAR(ContentY(list), 20.f * step, 1e-3);
    }
    EXPECT_NEAR(list->amountScrolled, 100.f, 1e-3);
    EXPECT_NEAR(list->scrollSpeed, 20.f * 60, 0.5f);
    // The finger lifts where the last move left it, so the speed of that move is kept: 1200 / 60 =
    // 20 is added to 100, giving 120.
    Up(0, start + Vector2(15, 100));
    EXPECT_FALSE(list->onScroll);
    EXPECT_EQ(ScrollUI::currentVerticalScroll().Get(), nullptr);
    EXPECT_EQ(list->amountScrolled, 0.f);
    // The release frame already coasted one step.
    EXPECT_NEAR(list->scrollValue, 120.f, 1e-2);
    const float before = list->scrollValue;
    driver->StepFrames(1);
    EXPECT_GT(list->scrollValue, before);
}

TEST_F(ScrollDragTest, AFlickAfterAStillFrameTakesItsSpeedFromTheLift) {
    const Vector2 start = Centre("UI/List");
    Down(0, start);
    Move(0, start + Vector2(0, 50));
    driver->StepFrames(1);  // the finger rests: no speed
    EXPECT_EQ(list->scrollSpeed, 0.f);
    // Lifted 30 further than the last frame saw: 30 in one frame's time,
    // and the release frame coasts one step of it.
    Up(0, start + Vector2(0, 80));
    // 30 x 60 = 1800, less one frame's decay of 3/60, leaves 1710.
    EXPECT_NEAR(list->scrollSpeed, 30.f * 60 * (1 - 3.f / 60), 1.f);
    // 50 + 1800 / 60 = 80. The lift distance enters through the speed alone; added as a drag as
    // well, it would give 110.
    EXPECT_NEAR(list->scrollValue, 80.f, 1e-2);
}

// A frame first moves by the current speed and then reduces it: 400 / 60 takes 100 to about
// 106.67, and the speed drops to 380. The whole run ends near 230, well below the limit of 600, so
// clamping plays no part.
TEST_F(ScrollDragTest, InertiaDecaysFrameByFrameUntilItStops) {
    list->SetScroll(100);
    list->scrollSpeed = 400;
    float expectedSpeed = 400;
    float expectedValue = 100;
    int moving = 0;
    // The cap of 500 ends the loop if the view never comes to rest.
    while (list->scrollSpeed != 0.f && moving < 500) {
        driver->StepFrames(1);
        // The frame that stops the view is left out of the count and of the expected values.
        if (list->scrollSpeed == 0.f) break;
        expectedValue += expectedSpeed * static_cast<float>(kFrame);
        expectedSpeed *= 1.f - 3.f * static_cast<float>(kFrame);
        ++moving;
        ASSERT_NEAR(list->scrollSpeed, expectedSpeed, 1e-2) << "frame " << moving;
        ASSERT_NEAR(list->scrollValue, expectedValue, 1e-2) << "frame " << moving;
    }
    // 400 x 0.95^n drops below 10 after 72 frames; the next frame stops it.
    EXPECT_EQ(moving, 72);
    EXPECT_EQ(list->scrollSpeed, 0.f);
    const float rest = list->scrollValue;
    driver->StepFrames(3);
    EXPECT_EQ(list->scrollValue, rest);
}

// Speed is taken from the finger, not from the clamped content. From 500 to 700 the content moves
// just 100 before it meets the end, yet the speed is 200 x 60.
TEST_F(ScrollDragTest, DraggingPastEitherEndClampsWhileTheSpeedFollowsTheFinger) {
    const Vector2 start = Centre("UI/List");
    Down(0, start);
    Move(0, start + Vector2(0, 500));
    Move(0, start + Vector2(0, 700));
    EXPECT_EQ(list->scrollValue, 600.f);
    EXPECT_EQ(ContentY(list), 600.f);
    EXPECT_NEAR(list->scrollSpeed, 200.f * 60, 1.f);
    Move(0, start + Vector2(0, -300));
    EXPECT_EQ(list->scrollValue, 0.f);
    // From 700 to -300 is -1000 in one frame, while the value stops at 0.
    EXPECT_NEAR(list->scrollSpeed, -1000.f * 60, 1.f);
    Up(0, start + Vector2(0, -300));
    EXPECT_EQ(list->scrollValue, 0.f);  // coasting towards the start stays clamped

    // A content shorter than its viewport does not move.
    auto* shortList = Get<ScrollUI>(scene, "UI/Short");
    const Vector2 at = Centre("UI/Short");
    Down(1, at);
    Move(1, at + Vector2(0, 80));
    EXPECT_EQ(shortList->scrollValue, 0.f);
    Up(1, at + Vector2(0, 80));
}

// One press inside nested views is shared: the inner list takes the vertical axis and the strip
// the horizontal one.
TEST_F(ScrollDragTest, NestedViewsTakeOneAxisEachAndOneFingerPerAxis) {
    auto* probe = Get<ClickProbe>(scene, "UI");
    const Vector2 cell = Centre("UI/Strip/Row/Inner/Col/btCell");
    Down(0, cell);
    EXPECT_TRUE(inner->onScroll);
    EXPECT_TRUE(strip->onScroll);
    EXPECT_EQ(ScrollUI::currentVerticalScroll().Get(), inner);
    EXPECT_EQ(ScrollUI::currentHorizontalScroll().Get(), strip);

    // A second finger on the other vertical list finds both axes taken.
    const Vector2 other = Centre("UI/Strip/Row/Inner2");
    Down(1, other);
    EXPECT_FALSE(inner2->onScroll);
    Move(1, other + Vector2(-100, 100));
    EXPECT_EQ(inner2->scrollValue, 0.f);

    Move(0, cell + Vector2(-50, 40));
    // The diagonal move is split by axis: 50 to the left for the strip, 40 up for the list. The
    // second finger's 100 to the left added nothing, or the strip would stand at 150.
    EXPECT_NEAR(strip->scrollValue, 50.f, 1e-3);
    EXPECT_NEAR(inner->scrollValue, 40.f, 1e-3);
    // The second finger's release leaves the first one's axes alone.
    Up(1, other + Vector2(-100, 100));
    EXPECT_EQ(ScrollUI::currentVerticalScroll().Get(), inner);
    Up(0, cell + Vector2(-50, 40));
    EXPECT_FALSE(inner->onScroll);
    EXPECT_FALSE(strip->onScroll);
    EXPECT_EQ(ScrollUI::currentVerticalScroll().Get(), nullptr);
    EXPECT_EQ(ScrollUI::currentHorizontalScroll().Get(), nullptr);
    EXPECT_TRUE(probe->hits.empty());  // a scroll is no tap
}

// The view gives up its finger in the first frame that sees the drag, with its speed set to 0 so
// that it does not coast.
TEST_F(ScrollDragTest, ADragAndDropCancelsScrolling) {
    const Vector2 start = Centre("UI/List");
    Down(0, start);
    Move(0, start + Vector2(0, 50));
    SetDragging(scene, true);
    driver->StepFrames(1);
    EXPECT_FALSE(list->onScroll);
    EXPECT_EQ(list->scrollSpeed, 0.f);
    EXPECT_EQ(list->pointerId, ScrollUI::kNoPointer);
    EXPECT_EQ(ScrollUI::currentVerticalScroll().Get(), nullptr);
    Move(0, start + Vector2(0, 150));
    EXPECT_NEAR(list->scrollValue, 50.f, 1e-3);
    // Ending the drag does not hand the finger back. The view has no pointer any more, so the
    // release neither moves it nor starts a coast.
    SetDragging(scene, false);
    Up(0, start + Vector2(0, 150));
    EXPECT_NEAR(list->scrollValue, 50.f, 1e-3);
}

// The normalized form scales by the range, so 1 becomes 600, and -5 is raised to 0.
TEST_F(ScrollDragTest, SetScrollClampsAndCanLeaveTheContentAlone) {
    list->SetScrollNormalized(1);
    EXPECT_EQ(list->scrollValue, 600.f);
    EXPECT_EQ(ContentY(list), 600.f);
    list->SetScroll(-5);
    EXPECT_EQ(list->scrollValue, 0.f);
    strip->SetScroll(300);
    EXPECT_EQ(strip->rectContent->GetLocalPosition().x, -300.f);

    // With canUpdate off the value still changes, but the content stays where the earlier
    // SetScroll(-5) put it, at 0.
    list->canUpdate = false;
    list->SetScroll(250);
    EXPECT_EQ(list->scrollValue, 250.f);
    EXPECT_EQ(ContentY(list), 0.f);
}

// The test registers no view itself, so the screen must already know them after set-up, including
// the list nested in the strip.
TEST_F(ScrollDragTest, TheScreenResetsEveryRegisteredView) {
    auto* screen = Get<ScreenUI>(scene, "UI");
    list->SetScroll(200);
    strip->SetScroll(100);
    inner->SetScroll(30);
    screen->ResetScrolls();
    EXPECT_EQ(list->scrollValue, 0.f);
    EXPECT_EQ(strip->scrollValue, 0.f);
    EXPECT_EQ(inner->scrollValue, 0.f);
    EXPECT_EQ(ContentY(list), 0.f);
}

TEST_F(ScrollDragTest, PivotRuleAndBuiltContent) {
    // The error is logged during set-up, before the test body runs. The rejected view keeps a
    // range of 0.
    EXPECT_TRUE(AnyContains(errors, "O pivo y deve ser 1!! name:BadPivot"));
    EXPECT_EQ(Get<ScrollUI>(scene, "UI/BadPivot")->scrollTotal, 0.f);

    auto* automatic = Get<ScrollUI>(scene, "UI/Auto");
    // Fatal because the pointer is dereferenced below. The content found here is a direct child of
    // the view named ScrollContent.
    ASSERT_NE(automatic->rectContent.Get(), nullptr);
    engine::RectTransform* content = automatic->rectContent.Get();
    EXPECT_EQ(content->GetGameObject()->GetName(), "ScrollContent");
    EXPECT_EQ(content->GetGameObject()->GetParent(), At(scene, "UI/Auto"));
    EXPECT_EQ(content->GetPivot(), Vector2(0, 1));
    // It spans the viewport across the axis; along it, pinned to the top,
    // it is as long as its size says (nothing yet).
    EXPECT_EQ(content->GetRect().width, 200.f);
    EXPECT_EQ(content->GetAnchorMin().y, 1.f);
    EXPECT_EQ(content->GetRect().height, 0.f);
    EXPECT_EQ(automatic->scrollTotal, 0.f);
}

}  // namespace
}  // namespace vorn::test
