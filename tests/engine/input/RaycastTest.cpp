/*
 * Asks the raycaster which object a screen point reaches and checks the answers against expected
 * ones. One test rebuilds a small scene for each case, lets the case alter it, and compares the
 * name of what is hit at a fixed point. Another checks the order of the full hit list and how a
 * subtree is skipped, and the last checks the geometry of a bar that is turned, tilted and scaled.
 * In the first two a full-screen image lies behind the small one, so a touch the front one lets
 * through still lands on something with a name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/Raycaster.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/input/InputTestBase.h"

namespace vorn::test {
namespace {

using engine::GameObject;
using engine::Raycaster;
using engine::Vector2;

// A miss becomes the word "nothing", so a table can state it like a hit, as a plain string.
std::string HitName(Vector2 p) {
    auto hit = Raycaster::Raycast(p);
    return hit ? hit.gameObject->GetName() : "nothing";
}

// Canvas > Back (full screen image) and Holder > Front (an image over the
// point (150, 150)); each case changes something and names what a touch
// at the point reaches.
class RaycastTest : public InputTest {
  protected:
    // Holder is made after Back and so is the later sibling. Front's rectangle counts from
    // Holder's corner, which puts it at x and y 100..200 on the screen with (150, 150) at its
    // centre.
    void SetUp() override {
        InputTest::SetUp();
        back = Box(canvas, "Back", {0, 0, 720, 1280});
        holder = Box(canvas, "Holder", {100, 100, 200, 200}, false);
        front = Box(holder, "Front", {0, 0, 100, 100});
    }

    // Set again by each SetUp. The case lambdas capture this, not the pointers, so they reach the
    // objects of the scene just built.
    GameObject* back = nullptr;
    GameObject* holder = nullptr;
    GameObject* front = nullptr;
};

TEST_F(RaycastTest, WhatATouchReachesFollowsTheBlockingRules) {
    using Setup = std::function<void()>;
    struct Case {
        const char* name;
        Setup setup;
        const char* reached;
    };
    const Case cases[] = {
        {"plain: the later sibling is on top", [] {}, "Front"},
        {"no-touch image",
         [this] { front->GetComponent<engine::Image>()->SetRaycastTarget(false); }, "Back"},
        {"disabled graphic", [this] { front->GetComponent<engine::Image>()->SetEnabled(false); },
         "Back"},
        {"inactive object", [this] { front->SetActive(false); }, "Back"},
        {"disabled canvas above",
         [this] { holder->AddComponent<engine::Canvas>()->SetEnabled(false); }, "Back"},
        {"disabled root canvas hides everything",
         [this] { canvas->GetComponent<engine::Canvas>()->SetEnabled(false); }, "nothing"},
        {"group that lets touches through",
         [this] { holder->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false); }, "Back"},
        {"disabled group counts for nothing",
         [this] {
             // The same setting let the touch through in the case above; switching the component
             // off has to cancel it.
             auto* g = holder->AddComponent<engine::CanvasGroup>();
             g->SetBlocksRaycasts(false);
             g->SetEnabled(false);
         },
         "Front"},
        {"a group ignoring its parents blocks again",
         [this] {
             // Holder's group alone would give "Back". Front's own group cuts off that inherited
             // setting and leaves its own blocking at the default.
             holder->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
             front->AddComponent<engine::CanvasGroup>()->SetIgnoreParentGroups(true);
         },
         "Front"},
        {"group alpha 0 still blocks",
         [this] { holder->AddComponent<engine::CanvasGroup>()->SetAlpha(0.f); }, "Front"},
        {"transparent colour still blocks",
         [this] {
             front->GetComponent<engine::Image>()->SetColor({1, 1, 1, 0});
         },
         "Front"},
        {"non-interactable group still blocks",
         [this] { holder->AddComponent<engine::CanvasGroup>()->SetInteractable(false); }, "Front"},
        {"masked out",
         [this] {
             // The mask covers only the upper half of the holder: y 200..300.
             auto* clip = Box(holder, "Clip", {0, 100, 200, 100}, false);
             clip->AddComponent<engine::Mask>();
             front->SetParent(clip, true);
         },
         "Back"},
        {"inside the mask",
         [this] {
             // This clip spans y 100..200 on the screen, so the point at y 150 is inside it.
             auto* clip = Box(holder, "Clip", {0, 0, 200, 100}, false);
             clip->AddComponent<engine::Mask>();
             front->SetParent(clip, true);
         },
         "Front"},
        {"the mask's own hidden graphic still takes touches",
         [this] {
             auto* mask = front->AddComponent<engine::Mask>();
             mask->SetShowMaskGraphic(false);
         },
         "Front"},
        {"text graphics take touches too",
         [this] {
             // With Front's own image out of play, a text that took no touches would give "Back"
             // here.
             front->GetComponent<engine::Image>()->SetRaycastTarget(false);
             Box(front, "Label", {0, 0, 100, 100}, false)->AddComponent<engine::Text>();
         },
         "Label"},
        {"a canvas of higher order draws and touches on top",
         [this] {
             // Back now wins by sibling order, so only the sorting order of 5 can bring Front out
             // on top. The next case makes the same move without the canvas and gets "Back".
             back->SetAsLastSibling();
             auto* c = holder->AddComponent<engine::Canvas>();
             c->SetOverrideSorting(true);
             c->SetSortingOrder(5);
         },
         "Front"},
        {"without the higher order the later sibling wins", [this] { back->SetAsLastSibling(); },
         "Back"},
        {"a later scene is on top",
         [this] {
             // The new scene has a root of its own, which needs its own rectangle and canvas
             // before Cover can be hit.
             auto* other = engine::World::CreateScene("overlay")->CreateObject("Overlay");
             other->GetTransform()->SetRootRect({720, 1280}, 1.f);
             other->AddComponent<engine::Canvas>();
             Box(other, "Cover", {0, 0, 720, 1280});
         },
         "Cover"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each round first takes down the scene that
        // stands. The last scene built is left to the framework's own TearDown.
        TearDown();
        SetUp();
        c.setup();
        EXPECT_EQ(HitName({150, 150}), c.reached);
    }
}

TEST_F(RaycastTest, RaycastAllListsTopmostFirstAndCanLookThroughASubtree) {
    // Holder covers the point too but is not in the list, which leaves two hits.
    auto hits = Raycaster::RaycastAll({150, 150});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject, front);
    EXPECT_EQ(hits[1].gameObject, back);
    // Passing Holder skips it and what is below it, Front included.
    EXPECT_EQ(Raycaster::Raycast({150, 150}, holder).gameObject, back);
    // Outside the front: only the back.
    EXPECT_EQ(HitName({250, 250}), "Back");
    EXPECT_EQ(HitName({800, 150}), "nothing");
}

TEST_F(RaycastTest, TurnedRectanglesAreTestedInTheirOwnSpace) {
    back->SetActive(false);
    // A 200 x 20 bar centred at (360, 640).
    GameObject* bar = canvas->CreateChild("Bar");
    bar->AddComponent<engine::Image>();
    auto* t = bar->GetTransform();
    // With both anchors on the same corner, the position counts from that corner and the size
    // delta is the full size.
    t->SetAnchorMin({0, 0});
    t->SetAnchorMax({0, 0});
    t->SetAnchoredPosition({360, 640});
    t->SetSizeDelta({200, 20});
    struct Case {
        const char* name;
        engine::Vector3 euler;
        engine::Vector3 scale;
        Vector2 point;
        bool hit;
    };
    // Flat, the bar spans x 260..460 and y 630..650. At 45 degrees (420, 700) lies about 85 along
    // the bar, within its half length of 100, while (420, 640) lies about 42 across it, beyond the
    // half height of 10. Tilted by 60 degrees the half length shrinks to 50, so the edge is at x
    // 410; doubled, it ends at x 560.
    const Case cases[] = {
        {"flat, along the bar", {0, 0, 0}, {1, 1, 1}, {450, 640}, true},
        {"flat, beyond the end", {0, 0, 0}, {1, 1, 1}, {470, 640}, false},
        {"upright, where the flat bar was", {0, 0, 90}, {1, 1, 1}, {450, 640}, false},
        {"upright, along it", {0, 0, 90}, {1, 1, 1}, {360, 730}, true},
        {"45 degrees, on the diagonal", {0, 0, 45}, {1, 1, 1}, {420, 700}, true},
        {"45 degrees, in its box but off the bar", {0, 0, 45}, {1, 1, 1}, {420, 640}, false},
        {"tilted 60 degrees about y: half as wide", {0, 60, 0}, {1, 1, 1}, {400, 640}, true},
        {"tilted 60 degrees about y, past its edge", {0, 60, 0}, {1, 1, 1}, {420, 640}, false},
        {"edge-on", {0, 90, 0}, {1, 1, 1}, {360, 640}, false},
        {"scaled twice as long", {0, 0, 0}, {2, 1, 1}, {550, 640}, true},
        {"scaled to nothing", {0, 0, 0}, {0, 0, 1}, {360, 640}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are set in each round, so no case inherits the turn or scale of the one before.
        t->SetLocalEulerAngles(c.euler);
        t->SetLocalScale(c.scale);
        EXPECT_EQ(Raycaster::ContainsScreenPoint(*t, c.point), c.hit);
        // The full raycast has to agree with the bare rectangle test, on misses as well as hits.
        EXPECT_EQ(Raycaster::Raycast(c.point).gameObject == bar, c.hit);
    }
}

}  // namespace
}  // namespace vorn::test
