/*
 * Works out by hand where rectangles should land and compares that with what RectTransform
 * reports. A size is the parent's size times the anchor span plus the size delta; the pivot sits
 * at the point between the anchors that the pivot fraction picks, plus the anchored position. The
 * fixture supplies a parent of known size and a helper that makes children with stated layout
 * values. Later tests move, scale, turn, resize or re-parent something above a child and read the
 * child again, so they also catch values that were kept too long.
 */
#include "engine/scene/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "tests/engine/EngineTestBase.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// The tolerance absorbs float rounding from chained scales and rotations; a thousandth of a unit
// is far below the whole-unit steps between most expected values.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// x and y are the lower-left corner measured from the pivot, so a wrong pivot shows up here even
// when the size is right.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The scene holds the objects, and the fixture only keeps plain pointers to them. Tests may change
// the parent freely, because SetUp builds a new one for each test.
class RectTransformTest : public vorn::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = engine::World::CreateScene("Main");
        // A 400 x 200 parent centred on the origin: its rectangle is (-200, -100) to (200, 100).
        parentObject = scene->CreateObject("Parent");
        parent = parentObject->GetTransform();
        parent->SetSizeDelta({400, 200});
    }

    // Makes a child under `under`, or under the fixture's parent when that is null. All five
    // layout values are set, so expected numbers don't hang on a new object's defaults. The name
    // is fixed, which RootRectIsTheScreen relies on when it looks for "Canvas/Child" in the log.
    RectTransform* Child(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchored,
                         Vector2 sizeDelta, RectTransform* under = nullptr) {
        RectTransform* t =
            (under ? under : parent)->GetGameObject()->CreateChild("Child")->GetTransform();
        t->SetAnchorMin(anchorMin);
        t->SetAnchorMax(anchorMax);
        t->SetPivot(pivot);
        t->SetAnchoredPosition(anchored);
        t->SetSizeDelta(sizeDelta);
        return t;
    }

    engine::Scene* scene = nullptr;
    GameObject* parentObject = nullptr;
    RectTransform* parent = nullptr;
};

// Take "lower-right corner anchor": the anchor point is (200, -100), and adding (-10, 5) puts the
// pivot at (190, -95). The anchors coincide, so the size is the delta, 50 x 30. With the pivot at
// (1, 0) the rectangle starts 50 to its left, giving world corners from (140, -95) to (190, -65).
TEST_F(RectTransformTest, RectAndLocalPositionFromAnchorsAndPivot) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect rect;  // local, relative to the pivot
        Vector3 localPosition;
        Vector3 lowerLeft;  // world corners (the parent sits at the origin unscaled)
        Vector3 upperRight;
    };
    const Case cases[] = {
        {"centred point anchors",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {50, 30},
         {-25, -15, 50, 30},
         {10, 20, 0},
         {-15, 5, 0},
         {35, 35, 0}},
        {"stretch, pivot centre",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {-190, -80, 380, 160},
         {0, 0, 0},
         {-190, -80, 0},
         {190, 80, 0}},
        {"stretch, pivot lower-left",
         {0, 0},
         {1, 1},
         {0, 0},
         {0, 0},
         {-20, -40},
         {0, 0, 380, 160},
         {-200, -100, 0},
         {-200, -100, 0},
         {180, 60, 0}},
        {"stretch, pivot upper-right",
         {0, 0},
         {1, 1},
         {1, 1},
         {0, 0},
         {-20, -40},
         {-380, -160, 380, 160},
         {200, 100, 0},
         {-180, -60, 0},
         {200, 100, 0}},
        {"lower-right corner anchor",
         {1, 0},
         {1, 0},
         {1, 0},
         {-10, 5},
         {50, 30},
         {-50, 0, 50, 30},
         {190, -95, 0},
         {140, -95, 0},
         {190, -65, 0}},
        {"stretch across, top edge",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -10},
         {0, 40},
         {-200, -40, 400, 40},
         {0, 90, 0},
         {-200, 50, 0},
         {200, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* t = Child(c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.sizeDelta);
        ExpectRect(t->GetRect(), c.rect);
        ExpectNear(t->GetLocalPosition(), c.localPosition);
        auto corners = t->GetWorldCorners();
        // Corners run lower-left, upper-left, upper-right, lower-right, so the two not stated in
        // the table are built by mixing the coordinates of the other two.
        ExpectNear(corners[0], c.lowerLeft);
        ExpectNear(corners[1], {c.lowerLeft.x, c.upperRight.y, 0});
        ExpectNear(corners[2], c.upperRight);
        ExpectNear(corners[3], {c.upperRight.x, c.lowerLeft.y, 0});
        // World and local positions agree only because the parent's pivot is at the origin with no
        // scale or rotation.
        ExpectNear(t->GetPosition(), c.localPosition);
    }
}

// The parent's pivot stays at the world origin and its rectangle shifts around it. The middle of
// that rectangle is then (200, 100), and the child's (10, 20) is added to it.
TEST_F(RectTransformTest, ParentPivotMovesTheOriginOfItsChildren) {
    parent->SetPivot({0, 0});  // the parent's rectangle is now (0, 0) to (400, 200)
    RectTransform* t = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 50});
    ExpectNear(t->GetLocalPosition(), {210, 120, 0});
    ExpectNear(t->GetPosition(), {210, 120, 0});
}

// The offsets are another view of the anchored position and size delta. The delta is offsetMax
// minus offsetMin, (-30 - 10, -40 - 20) = (-40, -60), and the anchored position is offsetMin plus
// the delta times the pivot, (10 - 20, 20 - 30) = (-10, -10).
TEST_F(RectTransformTest, OffsetsAreTheCornersDistancesFromTheirAnchors) {
    RectTransform* t = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    t->SetOffsetMin({10, 20});
    t->SetOffsetMax({-30, -40});
    ExpectNear(t->GetSizeDelta(), {-40, -60});
    ExpectNear(t->GetAnchoredPosition(), {-10, -10});
    ExpectNear(t->GetOffsetMin(), {10, 20});
    ExpectNear(t->GetOffsetMax(), {-30, -40});
    auto corners = t->GetWorldCorners();
    ExpectNear(corners[0], {-190, -80, 0});
    ExpectNear(corners[2], {170, 60, 0});

    // Moving one edge leaves the other in place.
    t->SetOffsetMin({0, 0});
    corners = t->GetWorldCorners();
    // To hold the upper-right corner at (170, 60), the setter has to change both the size delta
    // and the anchored position. Changing only one would drag that corner along.
    ExpectNear(corners[0], {-200, -100, 0});
    ExpectNear(corners[2], {170, 60, 0});
}

// The size asked for is the final one, so the part the anchors already span is taken off. Across
// they span half of 400, and 300 - 200 = 100; upwards they span all of 200, and 50 - 200 = -150.
TEST_F(RectTransformTest, SizeWithCurrentAnchorsSetsTheMeasuredSize) {
    RectTransform* stretched = Child({0.25f, 0}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    stretched->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    stretched->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
    EXPECT_NEAR(stretched->GetRect().width, 300, 1e-3f);
    EXPECT_NEAR(stretched->GetRect().height, 50, 1e-3f);
    ExpectNear(stretched->GetSizeDelta(), {100, -150});
}

TEST_F(RectTransformTest, SettingLocalAndWorldPositionMovesThePivotThere) {
    RectTransform* t = Child({1, 1}, {1, 1}, {0, 0}, {0, 0}, {10, 10});
    t->SetLocalPosition({5, 6, 7});
    ExpectNear(t->GetLocalPosition(), {5, 6, 7});
    // The anchor reference point is the parent's upper-right corner.
    ExpectNear(t->GetAnchoredPosition3D(), {-195, -94, 7});

    parent->SetAnchoredPosition({100, 0});
    parent->SetLocalScale({2, 2, 1});
    t->SetPosition({300, 50, 0});
    ExpectNear(t->GetPosition(), {300, 50, 0});
    // Going from world to local takes off the parent's position and divides by its scale: (300 -
    // 100) / 2 = 100 and 50 / 2 = 25.
    ExpectNear(t->GetLocalPosition(), {100, 25, 0});
}

// Each level's offset is scaled by the levels above it but not by its own scale. The child lands
// at 100 + 2 * 10 = 120, and the grandchild's (1, 1) is multiplied by 2 * 3, giving (126, 6).
TEST_F(RectTransformTest, NestedScalesMultiply) {
    parent->SetSizeDelta({100, 100});
    parent->SetAnchoredPosition({100, 0});
    parent->SetLocalScale({2, 2, 1});
    RectTransform* child = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 100});
    child->SetLocalScale({3, 3, 1});
    RectTransform* grandchild =
        Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {10, 10}, child);

    ExpectNear(child->GetPosition(), {120, 0, 0});
    ExpectNear(child->GetLossyScale(), {6, 6, 1});
    ExpectNear(grandchild->GetPosition(), {126, 6, 0});
    auto corners = grandchild->GetWorldCorners();
    // Half of the 10-unit square is 5, which at scale 6 is 30 in the world: 126 - 30 = 96 and 6 -
    // 30 = -24.
    ExpectNear(corners[0], {96, -24, 0});
    ExpectNear(corners[2], {156, 36, 0});
    // The inverse undoes all three levels, so the upper-right corner comes back as half the
    // unscaled size.
    ExpectNear(grandchild->InverseTransformPoint({156, 36, 0}), {5, 5, 0});
}

// A quarter turn takes (x, y) to (-y, x), so the child's (10, 0) becomes (0, 10).
TEST_F(RectTransformTest, RotatedParentTurnsChildrenAroundItsPivot) {
    parent->SetSizeDelta({100, 100});
    parent->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    RectTransform* child = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {20, 10});

    ExpectNear(child->GetPosition(), {0, 10, 0});
    EXPECT_TRUE(Quaternion::Approximately(child->GetRotation(), Quaternion::Euler(0, 0, 90)));
    ExpectNear(child->GetLossyScale(), {1, 1, 1});
    auto corners = child->GetWorldCorners();
    // Corners keep their place on the object, not on the screen. The child's own lower-left is (0,
    // -5) in the parent's space and turns to (5, 0), which is now on the right.
    ExpectNear(corners[0], {5, 0, 0});
    ExpectNear(corners[1], {-5, 0, 0});
    ExpectNear(corners[2], {-5, 20, 0});
    ExpectNear(corners[3], {5, 20, 0});

    // A world rotation set on the child is stored relative to the parent.
    child->SetRotation(Quaternion::Identity());
    // The child needs -90 degrees to cancel the parent's 90, and the angle is reported in positive
    // degrees as 270.
    EXPECT_NEAR(child->GetLocalEulerAngles().z, 270.f, 1e-2f);
    // Scale is measured along the object's own axes under a rotated parent.
    parent->SetLocalScale({2, 3, 1});
    child->SetLocalRotation(Quaternion::Identity());
    // Measured along the world's axes, the quarter turn would have swapped these to (3, 2).
    ExpectNear(child->GetLossyScale(), {2, 3, 1});
}

TEST_F(RectTransformTest, ReparentingKeepsWorldPoseOrLocalValues) {
    GameObject* a = scene->CreateObject("A");
    RectTransform* ta = a->GetTransform();
    ta->SetAnchoredPosition({100, 50});
    ta->SetLocalScale({2, 2, 2});
    ta->SetLocalRotation(Quaternion::Euler(0, 0, 90));

    // Both cases start from the same top-level pose and differ only in the flag given to
    // SetParent, which chooses whether the world pose or the stored local values survive.
    struct Case {
        bool worldPositionStays;
        Vector3 position;  // world, after the move
        Vector2 anchored;
    };
    // Keeping the pose: (10, 20) relative to A is (-90, -30), turned back by
    // 90 degrees (-30, 90), halved (-15, 45). Keeping the values: (10, 20)
    // doubled (20, 40), turned (-40, 20), moved (60, 70).
    const Case cases[] = {{true, {10, 20, 0}, {-15, 45}}, {false, {60, 70, 0}, {10, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPositionStays ? "world position stays" : "local values stay");
        // A new object for each round, since the first one has been moved about and ends at the
        // top level.
        GameObject* b = scene->CreateObject("B");
        RectTransform* tb = b->GetTransform();
        tb->SetAnchoredPosition({10, 20});
        auto before = tb->GetWorldCorners();

        b->SetParent(a, c.worldPositionStays);
        EXPECT_EQ(b->GetParent(), a);
        ExpectNear(tb->GetPosition(), c.position);
        ExpectNear(tb->GetAnchoredPosition(), c.anchored);
        // The new object's default size. Re-parenting leaves it alone; the pose is kept through
        // position, rotation and scale instead.
        ExpectNear(tb->GetSizeDelta(), {100, 100});
        if (c.worldPositionStays) {
            auto after = tb->GetWorldCorners();
            // Comparing all four corners also catches a wrong rotation or scale, which the pivot's
            // position alone would not show.
            for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i]);
            ExpectNear(tb->GetLocalScale(), {0.5f, 0.5f, 0.5f});
            EXPECT_NEAR(tb->GetLocalEulerAngles().z, 270.f, 1e-2f);
            // And back to the top keeping the pose again.
            b->SetParent(nullptr, true);
            // The round trip has to restore the starting values, so an error made on the way in
            // can't hide behind an opposite one on the way out.
            ExpectNear(tb->GetAnchoredPosition(), {10, 20});
            ExpectNear(tb->GetLocalScale(), {1, 1, 1});
            EXPECT_TRUE(Quaternion::Approximately(tb->GetLocalRotation(), Quaternion::Identity()));
        } else {
            ExpectNear(tb->GetLocalScale(), {1, 1, 1});
            EXPECT_TRUE(Quaternion::Approximately(tb->GetRotation(), Quaternion::Euler(0, 0, 90)));
        }
    }
}

// With the local values kept, the delta is applied to the new parent: 100 - 20 = 80 wide and 60 -
// 40 = 20 high. Against the old 400 x 200 it would be 380 x 160.
TEST_F(RectTransformTest, StretchedChildFollowsItsNewParentsSize) {
    RectTransform* t = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40});
    GameObject* small = scene->CreateObject("Small");
    small->GetTransform()->SetSizeDelta({100, 60});
    t->SetParent(small->GetTransform(), false);
    ExpectRect(t->GetRect(), {-40, -10, 80, 20});
}

TEST_F(RectTransformTest, CachedValuesFollowChangesAbove) {
    // Parent -> stretched child -> grandchild pinned to the child's upper-right corner.
    RectTransform* stretched = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // With pivot and anchors all at (1, 1) and no offset, its position is exactly the corner it is
    // pinned to.
    RectTransform* pinned = Child({1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10}, stretched);
    // Parent -> point-anchored child -> grandchild that fills it.
    RectTransform* fixed = Child({0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50});
    RectTransform* filling = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, fixed);

    // Read everything once so that the caches are filled.
    ExpectNear(pinned->GetPosition(), {200, 100, 0});
    // `fixed` has its lower-left corner on the parent's, at (-200, -100), and the centre of its 50
    // x 50 area lies 25 further in on each axis.
    ExpectNear(filling->GetPosition(), {-175, -75, 0});

    // One change has to reach two levels down by different routes: `pinned` moves because its
    // parent grows, `filling` because its parent is carried along by the corner while keeping its
    // size.
    parent->SetSizeDelta({600, 400});
    ExpectNear(pinned->GetPosition(), {300, 200, 0});
    EXPECT_NEAR(filling->GetRect().width, 50, 1e-3f);
    ExpectNear(filling->GetPosition(), {-275, -175, 0});

    parent->SetLocalScale({0.5f, 0.5f, 1});
    ExpectNear(pinned->GetPosition(), {150, 100, 0});
    ExpectNear(pinned->GetLossyScale(), {0.5f, 0.5f, 1});

    parent->SetAnchoredPosition({10, 10});
    ExpectNear(pinned->GetPosition(), {160, 110, 0});

    stretched->SetPivot({0, 0});  // the stretched rectangle stays, the pin follows its corner
    ExpectNear(pinned->GetPosition(), {160, 110, 0});
    // The pivot's own position does move, from the centre to the lower-left corner: -300 * 0.5 +
    // 10 = -140 and -200 * 0.5 + 10 = -90.
    ExpectNear(stretched->GetPosition(), {-140, -90, 0});
}

// The first argument is the size in layout units and the second the scale to the window, so 720 x
// 1280 at 1.5 covers 1080 x 1920. The lower-left corner is put at the world origin, which leaves
// the centred pivot at (540, 960).
TEST_F(RectTransformTest, RootRectIsTheScreen) {
    GameObject* canvas = scene->CreateObject("Canvas");
    RectTransform* root = canvas->GetTransform();
    root->SetRootRect({720, 1280}, 1.5f);
    ExpectRect(root->GetRect(), {-360, -640, 720, 1280});
    auto corners = root->GetWorldCorners();
    ExpectNear(corners[0], {0, 0, 0});
    ExpectNear(corners[2], {1080, 1920, 0});
    ExpectNear(root->GetPosition(), {540, 960, 0});

    // A full-screen child covers the window; distances in it are layout units.
    RectTransform* panel = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, root);
    ExpectRect(panel->GetRect(), {-360, -640, 720, 1280});
    ExpectNear(panel->GetWorldCorners()[2], {1080, 1920, 0});
    ExpectNear(panel->GetLossyScale(), {1.5f, 1.5f, 1.5f});

    // Only an object without a parent can be the screen. On a child the call logs an error with
    // the object's path and leaves its rectangle as it was.
    panel->SetRootRect({10, 10}, 1);
    EXPECT_TRUE(ErrorLogged("Canvas/Child"));
    ExpectRect(panel->GetRect(), {-360, -640, 720, 1280});
}

}  // namespace
