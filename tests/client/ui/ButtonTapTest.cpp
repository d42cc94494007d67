// Tap recognition of buttons driven through the real pointer input: what
// counts as a tap, who gets nothing, the shared lock after a tap, and the
// release passed on to a scroll view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "tests/client/ui/ToolkitFixture.h"

namespace vorn::test {
namespace {

using Hits = std::vector<std::string>;

class ButtonTapTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        scene = Load("Buttons");
        probe = Get<ClickProbe>(scene, "UI");
        ASSERT_NE(probe, nullptr);
    }
    // Past the lock of the previous tap.
    void Settle() { driver->StepSeconds(0.2); }

    engine::Scene* scene = nullptr;
    ClickProbe* probe = nullptr;
};

TEST_F(ButtonTapTest, ATapCallsTheSceneBindingOnce) {
    EXPECT_TRUE(driver->Tap("UI/btA"));
    EXPECT_EQ(probe->hits, Hits{"a"});
    Settle();
    EXPECT_TRUE(driver->Tap("UI/btB"));
    EXPECT_EQ(probe->hits, (Hits{"a", "b"}));
}

TEST_F(ButtonTapTest, MovementAndDurationDecideWhatIsATap) {
    struct Case {
        const char* what;
        engine::Vector2 move;
        double hold;
        bool tap;
    };
    // The squared move on either axis may reach 200 pixels².
    const Case cases[] = {
        {"still", {0, 0}, 0.0, true},
        {"14 px up (196)", {0, 14}, 0.0, true},
        {"15 px up (225)", {0, 15}, 0.0, false},
        {"14 px across and up", {14, 14}, 0.0, true},
        {"15 px left", {-15, 0}, 0.0, false},
        {"held 0.7 s", {0, 0}, 0.7, true},
        {"held 0.8 s", {0, 0}, 0.8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe->hits.clear();
        auto rect = engine::ScreenDriver::GetWorldRect("UI/btA");
        ASSERT_TRUE(rect);
        const engine::Vector2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
        engine::Input::InjectPointerDown(0, centre);
        driver->StepFrames(1);
        if (c.hold > 0) driver->StepSeconds(c.hold - 1.0 / 60);
        engine::Input::InjectPointerMove(0, centre + c.move);
        engine::Input::InjectPointerUp(0, centre + c.move);
        driver->StepFrames(1);
        EXPECT_EQ(probe->hits.size(), c.tap ? 1u : 0u);
        Settle();
    }
}

TEST_F(ButtonTapTest, ADragPastTheThresholdIsNoTap) {
    EXPECT_TRUE(driver->DragBy("UI/btA", {0, 40}, 8));
    EXPECT_TRUE(probe->hits.empty());
}

TEST_F(ButtonTapTest, CoveredOrDisabledButtonsGetNothing) {
    EXPECT_FALSE(driver->Tap("UI/btCovered"));  // the cover takes the press
    EXPECT_TRUE(driver->Tap("UI/btOff"));
    EXPECT_TRUE(probe->hits.empty());
    // Switched on, the same button works.
    Get<ButtonUI>(scene, "UI/btOff")->SetEnabled(true);
    Settle();
    EXPECT_TRUE(driver->Tap("UI/btOff"));
    EXPECT_EQ(probe->hits, Hits{"off"});
}

TEST_F(ButtonTapTest, OneTapLocksEveryButtonBriefly) {
    EXPECT_TRUE(driver->Tap("UI/btA"));
    EXPECT_TRUE(driver->Tap("UI/btB"));  // 2 frames later, inside 0.15 s
    EXPECT_EQ(probe->hits, Hits{"a"});
    driver->StepSeconds(0.15);
    EXPECT_TRUE(driver->Tap("UI/btB"));
    EXPECT_EQ(probe->hits, (Hits{"a", "b"}));
}

TEST_F(ButtonTapTest, AFadingGroupBlocksOnlyButtonsThatCheckIt) {
    auto* group = Get<engine::CanvasGroup>(scene, "UI/Fading");
    EXPECT_TRUE(driver->Tap("UI/Fading/btFade"));
    EXPECT_TRUE(probe->hits.empty());
    group->SetAlpha(1.f);
    Settle();
    EXPECT_TRUE(driver->Tap("UI/Fading/btFade"));
    EXPECT_EQ(probe->hits, Hits{"fade"});

    group->SetAlpha(0.99f);
    Get<ButtonUI>(scene, "UI/Fading/btFade")->SetCheckCanvasGroup(false);
    Settle();
    EXPECT_TRUE(driver->Tap("UI/Fading/btFade"));
    EXPECT_EQ(probe->hits, (Hits{"fade", "fade"}));
}

TEST_F(ButtonTapTest, AssigningClickReplacesEveryHandler) {
    auto* button = Get<ButtonUI>(scene, "UI/btA");
    std::vector<int> calls;
    button->SetClick([&] { calls.push_back(1); });
    button->SetClick([&] { calls.push_back(2); });
    EXPECT_TRUE(driver->Tap("UI/btA"));
    EXPECT_EQ(calls, std::vector<int>{2});
    EXPECT_TRUE(probe->hits.empty());  // the scene binding went too

    button->SetClick(nullptr);
    Settle();
    EXPECT_TRUE(driver->Tap("UI/btA"));
    EXPECT_EQ(calls, std::vector<int>{2});
}

TEST_F(ButtonTapTest, ARowInAListScrollsWhenDraggedAndTapsWhenNot) {
    auto* list = Get<ScrollUI>(scene, "UI/List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Get<ButtonUI>(scene, "UI/List/Content/btRow")->parentScroll.Get(), list);
    EXPECT_TRUE(driver->DragBy("UI/List/Content/btRow", {0, 60}, 6));
    EXPECT_TRUE(probe->hits.empty());
    // 60 under the finger, then one frame of coasting at the last frame's 10 px.
    EXPECT_NEAR(list->scrollValue, 70.f, 1e-2);
    EXPECT_NEAR(list->scrollSpeed, 600.f * (1.f - 3.f / 60.f), 0.5f);
    EXPECT_FALSE(list->onScroll);  // the release reached the list
    EXPECT_EQ(ScrollUI::currentVerticalScroll().Get(), nullptr);

    list->scrollSpeed = 0.f;
    Settle();
    EXPECT_TRUE(driver->Tap("UI/List/Content/btRow"));
    EXPECT_EQ(probe->hits, Hits{"row"});
}

TEST_F(ButtonTapTest, WhileAnElementIsDraggedReleasesDoNothing) {
    SetDragging(scene, true);
    EXPECT_TRUE(driver->Tap("UI/btA"));
    EXPECT_TRUE(probe->hits.empty());
    // Nor does the list below a row hear of it.
    EXPECT_TRUE(driver->Tap("UI/List/Content/btRow"));
    EXPECT_TRUE(probe->hits.empty());
    EXPECT_EQ(Get<ScrollUI>(scene, "UI/List")->pointerId, ScrollUI::kNoPointer);
    SetDragging(scene, false);
    EXPECT_TRUE(driver->Tap("UI/btA"));
    EXPECT_EQ(probe->hits, Hits{"a"});
}

}  // namespace
}  // namespace vorn::test
