/*
 * Builds small trees of canvases, groups, masks and images, and checks the flat list of graphics
 * that DrawOrder makes of them: who is in it, in what order and with what inherited state. Order
 * is compared by object name through Drawn(), and Find() fetches a single item when its sorting
 * order, alpha, touch flags or clip matter. Both helpers walk the live scene anew at each call, so
 * an edit between two calls shows in the second. The base fixture supplies the scene and its root
 * canvas; no frame is rendered here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/DrawOrder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderTestBase.h"

namespace vorn::test {
namespace {

using engine::DrawItem;
using engine::DrawOrder;
using engine::GameObject;

class DrawOrderTest : public RenderTest {
  protected:
    // Collects names rather than pointers so that a failed comparison prints readable lists.
    // Objects sharing a name could not be told apart, so the tests name theirs uniquely.
    static std::vector<std::string> Drawn() {
        std::vector<std::string> names;
        DrawOrder::ForEachGraphic([&](const DrawItem& item) {
            names.push_back(item.graphic->GetGameObject()->GetName());
        });
        return names;
    }
    // Returns a copy of the first match, a snapshot that later scene changes do not reach. When
    // nothing matches, the failure is recorded but the test goes on with a default item, so the
    // expectations after it may fail as well.
    static DrawItem Find(const std::string& name) {
        for (const DrawItem& item : DrawOrder::Collect()) {
            if (item.graphic->GetGameObject()->GetName() == name) return item;
        }
        ADD_FAILURE() << name << " is not drawn";
        return {};
    }
    engine::Image* Add(GameObject* parent, const std::string& name) {
        return Box(parent, name, 0, 0, 10, 10, engine::Color::White());
    }
};

using Names = std::vector<std::string>;

TEST_F(DrawOrderTest, ParentsBeforeChildrenAndSiblingsInOrder) {
    engine::Image* a = Add(screen, "A");
    Add(a->GetGameObject(), "A1");
    Add(a->GetGameObject(), "A2");
    Add(screen, "B");
    EXPECT_EQ(Drawn(), (Names{"A", "A1", "A2", "B"}));
    // Only A changes place among the screen's children, yet A1 and A2 move with it, since a
    // subtree is drawn as one run after its parent.
    a->GetGameObject()->SetAsLastSibling();
    EXPECT_EQ(Drawn(), (Names{"B", "A", "A1", "A2"}));
}

// "First" and "Bare" hang from two roots of one scene and "Top" from a second scene. No sorting
// order is set, so creation order alone decides: scene by scene, then root by root.
TEST_F(DrawOrderTest, ScenesAndRootsDrawInLoadOrder) {
    Add(screen, "First");
    GameObject* bare = scene->CreateObject("Bare");  // no canvas: still drawn
    bare->AddComponent<engine::Image>();
    engine::Scene* later = engine::World::CreateScene("later");
    GameObject* overlay = later->CreateObject("Overlay");
    overlay->AddComponent<engine::Canvas>();
    Add(overlay, "Top");
    EXPECT_EQ(Drawn(), (Names{"First", "Bare", "Top"}));
}

// Popup, Under and Tie override sorting, so each becomes a layer of its own, at 5, -2 and the
// default. Base, InPlain and Last stay together in the root layer at 0. Sorted, that gives -2, the
// root's 0, Tie's 0, then 5.
TEST_F(DrawOrderTest, LayersDrawBySortingOrderAndTiesKeepTreeOrder) {
    Add(screen, "Base");
    GameObject* popup = Place(screen, "Popup", 0, 0, 10, 10);
    auto* popupCanvas = popup->AddComponent<engine::Canvas>();
    popupCanvas->SetOverrideSorting(true);
    popupCanvas->SetSortingOrder(5);
    Add(popup, "InPopup");
    GameObject* plain = Place(screen, "Plain", 0, 0, 10, 10);
    plain->AddComponent<engine::Canvas>();  // not overriding: part of the root layer
    Add(plain, "InPlain");
    GameObject* under = Place(screen, "Under", 0, 0, 10, 10);
    auto* underCanvas = under->AddComponent<engine::Canvas>();
    underCanvas->SetOverrideSorting(true);
    underCanvas->SetSortingOrder(-2);
    Add(under, "InUnder");
    GameObject* tie = Place(screen, "Tie", 0, 0, 10, 10);
    auto* tieCanvas = tie->AddComponent<engine::Canvas>();
    // With no order set, Tie equals the root layer's 0. The tie is settled between whole layers,
    // which is why InTie follows Last although Tie is the earlier sibling.
    tieCanvas->SetOverrideSorting(true);
    Add(tie, "InTie");
    Add(screen, "Last");

    EXPECT_EQ(Drawn(), (Names{"InUnder", "Base", "InPlain", "Last", "InTie", "InPopup"}));
    EXPECT_EQ(Find("InPopup").sortingOrder, 5);
    EXPECT_EQ(Find("InPlain").sortingOrder, 0);
    EXPECT_EQ(Find("InUnder").sortingOrder, -2);
}

TEST_F(DrawOrderTest, InactiveObjectsDisabledCanvasesAndDisabledGraphicsAreLeftOut) {
    engine::Image* a = Add(screen, "A");
    Add(a->GetGameObject(), "UnderA");
    GameObject* panel = Place(screen, "Panel", 0, 0, 10, 10);
    auto* canvas = panel->AddComponent<engine::Canvas>();
    Add(panel, "InPanel");
    engine::Image* c = Add(screen, "C");
    // Shows that all four graphics are listed beforehand, so the empty list at the end can only
    // come from the three switches below.
    EXPECT_EQ(Drawn(), (Names{"A", "UnderA", "InPanel", "C"}));

    a->GetGameObject()->SetActive(false);
    canvas->SetEnabled(false);
    c->SetEnabled(false);
    EXPECT_EQ(Drawn(), Names{});
}

// Viewport sits under two groups that each clear a different flag and halve the alpha. Row must
// combine them: 0.5 * 0.5 = 0.25, not interactable because of the outer group, not blocking
// raycasts because of the inner one.
TEST_F(DrawOrderTest, ItemsCarryGroupAlphaTouchFlagsAndTheMaskClip) {
    GameObject* outer = Place(screen, "Outer", 0, 0, 100, 100);
    auto* outerGroup = outer->AddComponent<engine::CanvasGroup>();
    outerGroup->SetAlpha(0.5f);
    outerGroup->SetInteractable(false);
    GameObject* viewport = Place(outer, "Viewport", 10, 20, 30, 40);
    viewport->AddComponent<engine::Mask>()->SetShowMaskGraphic(false);
    viewport->AddComponent<engine::Image>();
    auto* innerGroup = viewport->AddComponent<engine::CanvasGroup>();
    innerGroup->SetAlpha(0.5f);
    innerGroup->SetBlocksRaycasts(false);
    Add(viewport, "Row");
    GameObject* fresh = Place(viewport, "Fresh", 0, 0, 10, 10);
    // Cuts the chain of groups here: FreshRow starts again from alpha 1 with both flags set,
    // although two restricting groups lie above it.
    fresh->AddComponent<engine::CanvasGroup>()->SetIgnoreParentGroups(true);
    Add(fresh, "FreshRow");

    const DrawItem self = Find("Viewport");
    EXPECT_FALSE(self.painted);  // showMaskGraphic off
    EXPECT_FALSE(self.clip);     // its own mask does not clip it
    EXPECT_FLOAT_EQ(self.alpha, 0.25f);
    const DrawItem row = Find("Row");
    EXPECT_TRUE(row.painted);
    EXPECT_FLOAT_EQ(row.alpha, 0.25f);
    EXPECT_FALSE(row.blocksRaycasts);
    EXPECT_FALSE(row.interactable);
    // Fatal on failure, because the next line dereferences the clip.
    ASSERT_TRUE(row.clip);
    EXPECT_EQ(*row.clip, (engine::Rect{10, 20, 30, 40}));
    const DrawItem freshRow = Find("FreshRow");
    EXPECT_FLOAT_EQ(freshRow.alpha, 1.f);
    EXPECT_TRUE(freshRow.blocksRaycasts);
    EXPECT_TRUE(freshRow.interactable);
    EXPECT_TRUE(freshRow.clip);  // masks are not groups: still clipped

    // A disabled group counts for nothing.
    outerGroup->SetEnabled(false);
    // Gathers again, since `row` still holds the old values. Only the inner group is left, so
    // alpha is 0.5, and interactable returns because the outer group alone had cleared it.
    EXPECT_FLOAT_EQ(Find("Row").alpha, 0.5f);
    EXPECT_TRUE(Find("Row").interactable);
}

TEST_F(DrawOrderTest, AVisitorThatDestroysObjectsSeesTheOrderAsGathered) {
    Add(screen, "A");
    Add(screen, "B");
    std::vector<std::string> seen;
    DrawOrder::ForEachGraphic([&](const DrawItem& item) {
        // Checked before the game object is touched: if B were already gone at its turn, "(gone)"
        // would be recorded and the comparison would fail cleanly.
        if (!item.graphic->IsAlive()) {
            seen.push_back("(gone)");
            return;
        }
        seen.push_back(item.graphic->GetGameObject()->GetName());
        // Runs on the first visit only, while B is still ahead in the walk.
        if (seen.size() == 1) engine::Object::Destroy(screen->FindChild("B"));
    });
    EXPECT_EQ(seen, (Names{"A", "B"}));  // destroyed at the end of the frame
    // No frame has ended yet, so even a newly gathered list still holds B.
    EXPECT_EQ(Drawn().size(), 2u);
}

}  // namespace
}  // namespace vorn::test
