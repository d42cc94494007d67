/*
 * Nests two masks on a screen and checks the rectangle that clips each object: the intersection of
 * the enabled masks above it, in screen coordinates. Two results look alike but mean opposite
 * things. No value means that nothing clips the object, while a rectangle of zero width means that
 * nothing of it can be seen.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/Mask.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

using engine::GameObject;
using engine::Mask;
using engine::Rect;

// Screen 720 x 1280 at scale 1 > Viewport (mask 200 x 100 at 100, 200) >
// Content (mask 100 x 300 centred on the viewport) > Item.
class MaskTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Scene* scene = engine::World::CreateScene("ui");
        screen = scene->CreateObject("Screen");
        screen->GetTransform()->SetRootRect({720, 1280}, 1.f);
        viewport = screen->CreateChild("Viewport");
        auto* rect = viewport->GetTransform();
        // With anchors and pivot at zero, the anchored position is the rectangle's own corner, so
        // the mask starts at exactly 100, 200.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition({100, 200});
        rect->SetSizeDelta({200, 100});
        viewportMask = viewport->AddComponent<Mask>();
        content = viewport->CreateChild("Content");
        // Anchors and pivot keep their defaults, which centre it on the viewport's middle at 200,
        // 250.
        content->GetTransform()->SetSizeDelta({100, 300});
        contentMask = content->AddComponent<Mask>();
        item = content->CreateChild("Item");
    }

    static void ExpectRect(const std::optional<Rect>& got, Rect want) {
        // A failed ASSERT leaves this helper before the empty optional is read, but it does not
        // stop the case that called it.
        ASSERT_TRUE(got.has_value());
        EXPECT_NEAR(got->x, want.x, 1e-3);
        EXPECT_NEAR(got->y, want.y, 1e-3);
        EXPECT_NEAR(got->width, want.width, 1e-3);
        EXPECT_NEAR(got->height, want.height, 1e-3);
    }

    GameObject *screen, *viewport, *content, *item;
    Mask *viewportMask, *contentMask;
};

TEST_F(MaskTest, MasksAboveClipToTheIntersectionOfTheirRectangles) {
    EXPECT_FALSE(Mask::GetClipRect(*screen));
    // A mask clips what is below it, not its own object.
    EXPECT_FALSE(Mask::GetClipRect(*viewport));
    ExpectRect(Mask::GetClipRect(*content), {100, 200, 200, 100});
    // Content spans x 150..250, y 100..400; the viewport x 100..300, y 200..300.
    ExpectRect(Mask::GetClipRect(*item), {150, 200, 100, 100});
    contentMask->SetEnabled(false);
    ExpectRect(Mask::GetClipRect(*item), {100, 200, 200, 100});
}

TEST_F(MaskTest, PointsOutsideTheClipAreClipped) {
    EXPECT_FALSE(Mask::IsClipped(*item, {200, 250}));
    EXPECT_TRUE(Mask::IsClipped(*item, {120, 250}));  // in the viewport, left of the content
    EXPECT_TRUE(Mask::IsClipped(*item, {200, 350}));  // in the content, above the viewport
    // No mask lies above the screen object, so even a point far outside its 720 x 1280 is not
    // clipped.
    EXPECT_FALSE(Mask::IsClipped(*screen, {5000, 5000}));
}

TEST_F(MaskTest, DisjointMasksLeaveNothingVisible) {
    // Moves the content's centre from x 200 to 1200, so it spans 1150 to 1250 while the viewport
    // ends at 300.
    content->GetTransform()->SetAnchoredPosition({1000, 0});
    auto clip = Mask::GetClipRect(*item);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->width, 0.f);
    // A rectangle of zero width contains no point, not even its own corner.
    EXPECT_TRUE(Mask::IsClipped(*item, {clip->x, clip->y}));
}

TEST_F(MaskTest, AMovedOrScaledViewportMovesTheClip) {
    screen->GetTransform()->SetRootRect({720, 1280}, 2.f);
    viewport->GetTransform()->SetAnchoredPosition({10, 20});
    // The root scale of 2 applies to position and size alike: 10, 20 becomes 20, 40 and 200 x 100
    // becomes 400 x 200.
    ExpectRect(Mask::GetClipRect(*content), {20, 40, 400, 200});
}

TEST_F(MaskTest, ARotatedMaskClipsToTheBoxAroundIt) {
    viewport->GetTransform()->SetPivot({0.5f, 0.5f});
    // A quarter turn swaps the sides, so the upright box around the 200 x 100 mask measures 100 x
    // 200.
    viewport->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    auto clip = Mask::GetClipRect(*content);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->width, 100, 1e-3);
    EXPECT_NEAR(clip->height, 200, 1e-3);
}

}  // namespace
}  // namespace vorn::test
