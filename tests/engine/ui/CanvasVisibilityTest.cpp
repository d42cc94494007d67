/*
 * Builds one five-level UI tree and checks what its canvases and groups do to the objects below
 * them: the alpha product, visibility, raycasts, interactability and drawing order. A disabled
 * canvas takes away visibility and raycasts but not interactability, while a group's flags act on
 * raycasts and interactability without hiding anything. Build() is separate from SetUp so that the
 * table-driven case can wipe the world and make a fresh tree for each row.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasVisibility.h"
#include "engine/ui/Image.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

using engine::Canvas;
using engine::CanvasGroup;
using engine::CanvasVisibility;
using engine::GameObject;

// Root (canvas) > Screen (canvas, group 0.5) > Panel (group 0.5) > Nested (canvas) > Leaf (image)
class CanvasVisibilityTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Build();
    }

    // Makes the whole tree and overwrites every pointer the fixture holds, so it can run again
    // after World::Reset(). Pointers copied out before that call still refer to the earlier tree.
    void Build() {
        engine::Scene* scene = engine::World::CreateScene("ui");
        root = scene->CreateObject("Root");
        rootCanvas = root->AddComponent<Canvas>();
        screen = root->CreateChild("Screen");
        screenCanvas = screen->AddComponent<Canvas>();
        screenGroup = screen->AddComponent<CanvasGroup>();
        screenGroup->SetAlpha(0.5f);
        panel = screen->CreateChild("Panel");
        panelGroup = panel->AddComponent<CanvasGroup>();
        panelGroup->SetAlpha(0.5f);
        nested = panel->CreateChild("Nested");
        nestedCanvas = nested->AddComponent<Canvas>();
        leaf = nested->CreateChild("Leaf");
        image = leaf->AddComponent<engine::Image>();
    }

    GameObject *root, *screen, *panel, *nested, *leaf;
    Canvas *rootCanvas, *screenCanvas, *nestedCanvas;
    CanvasGroup *screenGroup, *panelGroup;
    engine::Image* image;
};

TEST_F(CanvasVisibilityTest, AlphaMultipliesDownTheTree) {
    EXPECT_FLOAT_EQ(CanvasVisibility::GetAlpha(*root), 1.f);
    EXPECT_FLOAT_EQ(CanvasVisibility::GetAlpha(*screen), 0.5f);
    // Screen's 0.5 times Panel's 0.5 gives 0.25; the nested canvas in between does not restart the
    // product.
    EXPECT_FLOAT_EQ(CanvasVisibility::GetAlpha(*leaf), 0.25f);
    // A disabled group counts for nothing; one that ignores its parents stops the product.
    screenGroup->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasVisibility::GetAlpha(*leaf), 0.5f);
    screenGroup->SetEnabled(true);
    panelGroup->SetIgnoreParentGroups(true);
    // Panel's own 0.5 still counts and only the groups above it are left out, so the result is 0.5
    // and not 1.
    EXPECT_FLOAT_EQ(CanvasVisibility::GetAlpha(*leaf), 0.5f);
}

TEST_F(CanvasVisibilityTest, EachChangeHidesOrBlocksExactlyTheObjectsBelowIt) {
    struct Case {
        const char* what;
        std::function<void()> change;
        // Expected for Root, Screen, Panel, Nested, Leaf.
        std::array<bool, 5> visible;
        std::array<bool, 5> raycasts;
        std::array<bool, 5> interactable;
    };
    // The lambdas reach the pointers through the fixture and read them when called, so each change
    // acts on the tree built for its row, not on the one that existed when this table was made.
    const std::vector<Case> cases = {
        {"nothing", [] {}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
        {"root canvas off",
         [&] { rootCanvas->SetEnabled(false); },
         {0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0},
         {1, 1, 1, 1, 1}},
        {"screen canvas off (nested canvas too)",
         [&] { screenCanvas->SetEnabled(false); },
         {1, 0, 0, 0, 0},
         {1, 0, 0, 0, 0},
         {1, 1, 1, 1, 1}},
        {"nested canvas off",
         [&] { nestedCanvas->SetEnabled(false); },
         {1, 1, 1, 0, 0},
         {1, 1, 1, 0, 0},
         {1, 1, 1, 1, 1}},
        {"panel lets touches through",
         [&] { panelGroup->SetBlocksRaycasts(false); },
         {1, 1, 1, 1, 1},
         {1, 1, 0, 0, 0},
         {1, 1, 1, 1, 1}},
        {"screen not interactable",
         [&] { screenGroup->SetInteractable(false); },
         {1, 1, 1, 1, 1},
         {1, 1, 1, 1, 1},
         {1, 0, 0, 0, 0}},
        {"disabled group counts for nothing",
         [&] {
             // This flag alone takes raycasts from three objects, as an earlier row shows;
             // disabling the group as well gives them back.
             panelGroup->SetBlocksRaycasts(false);
             panelGroup->SetEnabled(false);
         },
         {1, 1, 1, 1, 1},
         {1, 1, 1, 1, 1},
         {1, 1, 1, 1, 1}},
        {"panel ignores parents",
         [&] {
             // Alone, this makes Screen and the three objects below it non-interactable. Ignoring
             // parents frees Panel and its children, while Screen stays at 0.
             screenGroup->SetInteractable(false);
             panelGroup->SetIgnoreParentGroups(true);
         },
         {1, 1, 1, 1, 1},
         {1, 1, 1, 1, 1},
         {1, 0, 1, 1, 1}},
        {"panel inactive",
         [&] { panel->SetActive(false); },
         {1, 1, 0, 0, 0},
         {1, 1, 0, 0, 0},
         {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // A new tree keeps one row's change from leaking into the next. The order matters: reset,
        // build, then fill objects, which would otherwise hold pointers into the tree just wiped.
        engine::World::Reset();
        Build();
        const GameObject* objects[] = {root, screen, panel, nested, leaf};
        c.change();
        for (int i = 0; i < 5; ++i) {
            engine::CanvasState state = CanvasVisibility::Evaluate(*objects[i]);
            EXPECT_EQ(state.visible, c.visible[i]) << c.what << ": " << objects[i]->GetName();
            EXPECT_EQ(state.receivesRaycasts, c.raycasts[i])
                << c.what << ": " << objects[i]->GetName();
            EXPECT_EQ(state.interactable, c.interactable[i])
                << c.what << ": " << objects[i]->GetName();
        }
    }
}

// Three conditions must hold at once: the raycast target flag, the enabled component and a canvas
// chain that lets touches through. Each is switched off while the other two hold, so a failure
// points at one of them.
TEST_F(CanvasVisibilityTest, AGraphicIsRaycastableOnlyWhereTouchesReachIt) {
    EXPECT_TRUE(image->IsRaycastable());
    image->SetRaycastTarget(false);
    EXPECT_FALSE(image->IsRaycastable());
    image->SetRaycastTarget(true);
    screenCanvas->SetEnabled(false);
    EXPECT_FALSE(image->IsRaycastable());
    screenCanvas->SetEnabled(true);
    image->SetEnabled(false);
    EXPECT_FALSE(image->IsRaycastable());
}

TEST_F(CanvasVisibilityTest, NestedCanvasesDrawInTheOrderOfTheCanvasAboveUnlessTheyOverride) {
    rootCanvas->SetSortingOrder(3);
    nestedCanvas->SetSortingOrder(9);
    EXPECT_TRUE(rootCanvas->IsRootCanvas());
    EXPECT_FALSE(nestedCanvas->IsRootCanvas());
    EXPECT_EQ(nestedCanvas->GetRootCanvas(), rootCanvas);
    // No canvas below the root overrides sorting yet, so the 9 is stored but unused and the root's
    // 3 applies.
    EXPECT_EQ(nestedCanvas->GetRenderOrder(), 3);
    screenCanvas->SetOverrideSorting(true);
    screenCanvas->SetSortingOrder(5);
    // The nearest overriding canvas decides, so Screen's 5 now wins over the root's 3.
    EXPECT_EQ(nestedCanvas->GetRenderOrder(), 5);
    nestedCanvas->SetOverrideSorting(true);
    EXPECT_EQ(nestedCanvas->GetRenderOrder(), 9);
}

TEST_F(CanvasVisibilityTest, GroupAlphaIsClamped) {
    // NaN compares false with every number, so a clamp made of plain comparisons could let it
    // through; it has to end as 0.
    for (auto [in, out] : {std::pair{-1.f, 0.f}, {2.f, 1.f}, {0.3f, 0.3f}, {NAN, 0.f}}) {
        screenGroup->SetAlpha(in);
        EXPECT_FLOAT_EQ(screenGroup->GetAlpha(), out) << in;
    }
}

}  // namespace
}  // namespace vorn::test
