// Stack layout: where children land for each direction and pivot, what takes
// no room, nested stacks, and the pivot rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client/ui/ToolkitFixture.h"

namespace vorn::test {
namespace {

using engine::Vector2;

// Checks child positions and stack lengths against sums worked out by hand. SetUp loads the scene
// Stacks afresh for each test, and loading already lays the stacks out, so some checks read the
// result at once; others change pivots, sizes or children and call UpdateUI before measuring.
// Along its axis a stack adds up its padding, each counted child and the spacing after it, then
// takes one spacing back. Positions are signed distances from the side where the stack's pivot
// lies.
class StackerLayoutTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        scene = Load("Stacks");
        stack = Get<StackerUI>(scene, "UI/Stack");
        ASSERT_NE(stack, nullptr);
    }
    engine::RectTransform* RectAt(const std::string& path) {
        return At(scene, path)->GetTransform();
    }

    engine::Scene* scene = nullptr;
    StackerUI* stack = nullptr;
};

TEST_F(StackerLayoutTest, AVerticalStackGrowingDownPlacesItsActiveChildren) {
    // Laid out when the scene woke: the inactive and the closed child take no room.
    EXPECT_EQ(RectAt("UI/Stack/A")->GetAnchoredPosition(), Vector2(0, -30));
    // B's centre is 10 + 40 + 5 + 30 = 85 below the top; the stack's length is 10 + 40 + 5 + 60 +
    // 10 = 125.
    EXPECT_EQ(RectAt("UI/Stack/B")->GetAnchoredPosition(), Vector2(0, -85));
    EXPECT_EQ(RectAt("UI/Stack")->GetSizeDelta(), Vector2(300, 125));
    // The layout anchors the children to the top edge along the axis, which is why their positions
    // are negative.
    EXPECT_EQ(RectAt("UI/Stack/A")->GetAnchorMin().y, 1.f);
    EXPECT_EQ(RectAt("UI/Stack/A")->GetAnchorMax().y, 1.f);
    EXPECT_EQ(RectAt("UI/Stack/A")->GetAnchorMin().x, 0.5f);  // across the axis: unchanged
}

TEST_F(StackerLayoutTest, DirectionPivotAndChildPivotDecidePositions) {
    struct Case {
        StackerUI::Direction direction;
        float stackPivot;
        float childPivot;
        // Positions of A and B along the axis, then the stack's length. With the stack's pivot at
        // 1 and the child's at 0, the far edges count: 10 + 40 = 50 and 50 + 5 + 60 = 115. With
        // both at 1 the near edges count: 10 and 55.
        float a, b, size;
    };
    // Children 40 and 60 long, padding 10 / 10, spacing 5.
    const Case cases[] = {
        {StackerUI::Direction::Vertical, 1, 0.5f, -30, -85, 125},
        {StackerUI::Direction::Vertical, 0, 0.5f, 30, 85, 125},
        {StackerUI::Direction::Vertical, 1, 0, -50, -115, 125},
        {StackerUI::Direction::Vertical, 0, 1, 50, 115, 125},
        {StackerUI::Direction::Horizontal, 0, 0.5f, 30, 85, 125},
        {StackerUI::Direction::Horizontal, 1, 0.5f, -30, -85, 125},
        {StackerUI::Direction::Horizontal, 0, 0, 10, 55, 125},
        {StackerUI::Direction::Horizontal, 1, 1, -10, -55, 125},
    };
    for (const Case& c : cases) {
        const bool horizontal = c.direction == StackerUI::Direction::Horizontal;
        SCOPED_TRACE(std::string(horizontal ? "horizontal" : "vertical") + " pivot " +
                     std::to_string(c.stackPivot) + " child pivot " + std::to_string(c.childPivot));
        stack->direction = c.direction;
        // Only the pivot along the axis picks the side to grow from; the other one may stay
        // centred.
        RectAt("UI/Stack")
            ->SetPivot(horizontal ? Vector2(c.stackPivot, 0.5f) : Vector2(0.5f, c.stackPivot));
        for (const char* name : {"A", "B"}) {
            engine::RectTransform* child = RectAt(std::string("UI/Stack/") + name);
            const float length = name[0] == 'A' ? 40.f : 60.f;
            // The cases share one stack, so each sets the children's sizes and pivots again for
            // its own axis.
            child->SetSizeDelta(horizontal ? Vector2(length, 100) : Vector2(100, length));
            child->SetPivot(horizontal ? Vector2(c.childPivot, 0.5f) : Vector2(0.5f, c.childPivot));
        }
        stack->UpdateUI(false);
        auto along = [&](const char* name) {
            const Vector2 p = RectAt(std::string("UI/Stack/") + name)->GetAnchoredPosition();
            return horizontal ? p.x : p.y;
        };
        EXPECT_NEAR(along("A"), c.a, 1e-3);
        EXPECT_NEAR(along("B"), c.b, 1e-3);
        const Vector2 size = RectAt("UI/Stack")->GetSizeDelta();
        EXPECT_NEAR(horizontal ? size.x : size.y, c.size, 1e-3);
    }
}

TEST_F(StackerLayoutTest, AChildAtScaleZeroTakesNoRoom) {
    // Only y, this stack's axis, is zero. Unlike an inactive child, A still adds its spacing.
    RectAt("UI/Stack/A")->SetLocalScale({1, 0, 1});
    stack->UpdateUI(false);
    // Only the spacing after it remains: 10 + 0 + 5, then B.
    EXPECT_EQ(RectAt("UI/Stack/B")->GetAnchoredPosition(), Vector2(0, -45));
    EXPECT_EQ(RectAt("UI/Stack")->GetSizeDelta().y, 85.f);
}

TEST_F(StackerLayoutTest, DepthMeasureDecidesWhetherDescendantsCount) {
    // A badge hanging 30 below A's bottom edge.
    engine::GameObject* badge = At(scene, "UI/Stack/A")->CreateChild("Badge");
    badge->GetTransform()->SetSizeDelta({10, 10});
    badge->GetTransform()->SetAnchoredPosition({0, -45});  // spans -50 .. -40 from A's centre
    struct Case {
        int depth;
        float b, size;
    };
    // At depth 0 A counts as 40. From depth 1 on it reaches from 20 above its centre to the
    // badge's lower edge 50 below, so 70: B's centre lies at 10 + 70 + 5 + 30 = 115, and the stack
    // grows by 30 to 155.
    const Case cases[] = {{0, -85, 125}, {1, -115, 155}, {7, -115, 155}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        stack->depthMeasure = c.depth;
        stack->UpdateUI(false);
        EXPECT_LE(stack->depthMeasure, StackerUI::kMaxDepthMeasure);
        EXPECT_NEAR(RectAt("UI/Stack/B")->GetAnchoredPosition().y, c.b, 1e-3);
        EXPECT_NEAR(RectAt("UI/Stack")->GetSizeDelta().y, c.size, 1e-3);
    }
}

TEST_F(StackerLayoutTest, AnEmptyStackIsItsPaddingLessOneSpacing) {
    // The spacing that follows every child is taken back once at the end,
    // children or not: 10 + 10 - 5.
    for (const char* name : {"A", "B"})
        At(scene, std::string("UI/Stack/") + name)->SetActive(false);
    stack->UpdateUI(false);
    EXPECT_EQ(RectAt("UI/Stack")->GetSizeDelta().y, 15.f);
}

TEST_F(StackerLayoutTest, NestedStacksAreLaidOutBeforeTheyAreMeasured) {
    // Inner: 1 + 20 + 2 + 30 + 3 = 56; outer: 56 + 4 + 10.
    EXPECT_EQ(RectAt("UI/Outer/Inner")->GetSizeDelta().x, 56.f);
    EXPECT_EQ(RectAt("UI/Outer/Inner")->GetAnchoredPosition().x, 0.f);
    // Z is 10 long, so its centre is at 56 + 4 + 5 = 65. Measuring Inner before its own layout
    // could use a stale width.
    EXPECT_EQ(RectAt("UI/Outer/Z")->GetAnchoredPosition().x, 65.f);
    EXPECT_EQ(RectAt("UI/Outer")->GetSizeDelta().x, 70.f);
    // Growing the inner stack moves what follows it.
    At(scene, "UI/Outer/Inner/X")->GetTransform()->SetSizeDelta({40, 20});
    // Only the outer stack is told to update: it must lay Inner out itself, now 76 wide, which
    // puts Z at 76 + 4 + 5 = 85.
    Get<StackerUI>(scene, "UI/Outer")->UpdateUI(false);
    EXPECT_EQ(RectAt("UI/Outer/Z")->GetAnchoredPosition().x, 85.f);
}

TEST_F(StackerLayoutTest, AStackWithACentredPivotIsNotLaidOut) {
    EXPECT_TRUE(AnyContains(errors,
                            "O pivo y deve ser 0 ou 1 indicando a direção que a lista deve "
                            "expandir!! name:Bad"));
    EXPECT_EQ(RectAt("UI/Bad")->GetSizeDelta().y, 77.f);
    EXPECT_EQ(RectAt("UI/Bad/C")->GetAnchoredPosition(), Vector2(0, 0));

    // The same on the other axis, with the axis named in the message.
    StackerUI* row = Get<StackerUI>(scene, "UI/Outer");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->direction, StackerUI::Direction::Horizontal);
    const Vector2 zPosition = RectAt("UI/Outer/Z")->GetAnchoredPosition();
    RectAt("UI/Outer")->SetPivot({0.5f, 0.5f});
    // Gives the layout something to do: if it still ran, Z would move, so its unchanged position
    // shows that the stack was refused.
    RectAt("UI/Outer/Inner/X")->SetSizeDelta({40, 20});
    // Loading already logged the error for Bad; the exact comparison below needs the list empty
    // first.
    errors.clear();
    row->UpdateUI(false);
    EXPECT_EQ(errors, std::vector<std::string>{"O pivo x deve ser 0 ou 1 indicando a direção que a "
                                               "lista deve expandir!! name:Outer"});
    EXPECT_EQ(RectAt("UI/Outer/Z")->GetAnchoredPosition(), zPosition);
}

}  // namespace
}  // namespace vorn::test
