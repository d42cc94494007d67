// UI elements on their own: enabling, the parent screen within 30 levels,
// visibility before the tree runs, and measuring rectangles with children.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/BaseUI.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "tests/client/ui/UiTestSupport.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

// Notes each UpdateUI call.
class CountingUI : public BaseUI {
    VORN_COMPONENT(CountingUI, BaseUI)

  public:
    void UpdateUI(bool forceReset) override {
        updates.push_back(forceReset);
        ++total;
        BaseUI::UpdateUI(forceReset);
    }
    std::vector<bool> updates;
    static inline int total = 0;
};

class ScreenTreeElementTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        vorn::uitest::ResetUiStatics();
        scene = engine::World::CreateScene("Elements");
    }
    void TearDown() override {
        vorn::uitest::ResetUiStatics();
        EngineTest::TearDown();
    }

    // A rectangle of `size` at `position` from its parent's centre.
    static engine::GameObject* Box(engine::GameObject* parent, const std::string& name,
                                   engine::Vector2 size, engine::Vector2 position) {
        engine::GameObject* box = parent->CreateChild(name);
        box->GetTransform()->SetSizeDelta(size);
        box->GetTransform()->SetAnchoredPosition(position);
        return box;
    }

    engine::Scene* scene = nullptr;
};

TEST_F(ScreenTreeElementTest, EnablingRecordsAtOnceAndUpdatesAtTheEndOfTheFrame) {
    engine::GameObject* top = scene->CreateObject("Top");
    top->GetTransform()->SetRootRect({720, 1280}, 2.f);
    auto* ui = top->CreateChild("Element")->AddComponent<CountingUI>();
    EXPECT_EQ(ui->rectTransform, ui->GetTransform());
    EXPECT_FLOAT_EQ(ui->scaleUI.x, 0.5f);
    EXPECT_FLOAT_EQ(ui->scaleUI.y, 0.5f);
    EXPECT_TRUE(ui->updates.empty());
    Frame();
    EXPECT_EQ(ui->updates, (std::vector<bool>{true}));
    Frame();
    EXPECT_EQ(ui->updates.size(), 1u);

    // Scale changes are picked up by the next update, not before.
    ui->GetTransform()->SetLocalScale({2.f, 4.f, 1.f});
    EXPECT_FLOAT_EQ(ui->scaleUI.x, 0.5f);
    ui->UpdateUI(false);
    EXPECT_FLOAT_EQ(ui->scaleUI.x, 1.f / 4.f);
    EXPECT_FLOAT_EQ(ui->scaleUI.y, 1.f / 8.f);

    // Re-enabled, then destroyed within the frame: no update for it.
    ui->GetGameObject()->SetActive(false);
    ui->GetGameObject()->SetActive(true);
    const int before = CountingUI::total;
    engine::Object::DestroyImmediate(ui->GetGameObject());
    Frame();
    EXPECT_EQ(CountingUI::total, before);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScreenTreeElementTest, AnAxisScaledToZeroKeepsItsLastScaleUI) {
    engine::GameObject* top = scene->CreateObject("Top");
    auto* ui = top->CreateChild("Element")->AddComponent<BaseUI>();
    top->GetTransform()->SetLocalScale({2.f, 0.f, 1.f});
    ui->UpdateUI(true);
    EXPECT_FLOAT_EQ(ui->scaleUI.x, 0.5f);
    EXPECT_FLOAT_EQ(ui->scaleUI.y, 1.f);
}

TEST_F(ScreenTreeElementTest, TheParentScreenIsLookedForAtMost30LevelsUp) {
    struct Case {
        int depth;
        bool found;
    };
    for (const Case& c : {Case{1, true}, Case{30, true}, Case{31, false}}) {
        SCOPED_TRACE(c.depth);
        engine::GameObject* top = scene->CreateObject("Top");
        auto* screen = top->AddComponent<ScreenUI>();
        engine::GameObject* object = top;
        for (int i = 0; i < c.depth; ++i) object = object->CreateChild("level");
        auto* ui = object->AddComponent<BaseUI>();
        EXPECT_EQ(ui->GetDirectScreenParent(), c.found ? screen : nullptr);
        EXPECT_EQ(ui->parentScreen.Get(), c.found ? screen : nullptr);
        engine::Object::DestroyImmediate(top);
    }
}

TEST_F(ScreenTreeElementTest, TheElementItselfIsNotItsOwnParentScreen) {
    engine::GameObject* top = scene->CreateObject("Top");
    auto* outer = top->AddComponent<ScreenUI>();
    auto* inner = top->CreateChild("Inner")->AddComponent<ScreenUI>();
    EXPECT_EQ(inner->GetDirectScreenParent(), outer);
    EXPECT_EQ(outer->GetDirectScreenParent(), nullptr);
}

TEST_F(ScreenTreeElementTest, BeforeItRunsVisibilityFollowsTheCanvasesOfScreensAbove) {
    // Components on an inactive object have not woken, as in a scene check.
    engine::GameObject* top = scene->CreateObject("Top");
    top->SetActive(false);
    engine::GameObject* screenObject = top->CreateChild("Screen");
    auto* canvas = screenObject->AddComponent<engine::Canvas>();
    screenObject->AddComponent<ScreenUI>();
    engine::GameObject* plain = top->CreateChild("Plain");
    auto* hiddenCanvas = plain->AddComponent<engine::Canvas>();
    auto* inScreen = screenObject->CreateChild("A")->CreateChild("B")->AddComponent<BaseUI>();
    auto* inPlain = plain->CreateChild("C")->AddComponent<BaseUI>();

    EXPECT_TRUE(inScreen->IsVisible());
    canvas->SetEnabled(false);
    EXPECT_FALSE(inScreen->IsVisible());
    // A hidden canvas that is not a screen's does not count.
    hiddenCanvas->SetEnabled(false);
    EXPECT_TRUE(inPlain->IsVisible());
}

// Measures under a root drawn at 2 world units per layout unit, so that
// world corners and layout units differ.
class MeasureTest : public ScreenTreeElementTest {
  protected:
    void SetUp() override {
        ScreenTreeElementTest::SetUp();
        engine::GameObject* top = scene->CreateObject("Top");
        top->GetTransform()->SetRootRect({720, 1280}, 2.f);
        box = Box(top, "Box", {100, 100}, {0, 0});
        // Sticks out above and to the right; its own child sticks out further.
        engine::GameObject* stick = Box(box, "Stick", {50, 50}, {80, 100});
        Box(stick, "Tip", {10, 10}, {0, 60});
        // Switched off: never measured.
        Box(box, "Off", {10, 10}, {-500, -500})->SetActive(false);
        measurer = box->AddComponent<BaseUI>();
    }

    engine::GameObject* box = nullptr;
    BaseUI* measurer = nullptr;
};

TEST_F(MeasureTest, DimensionCoversActiveDescendantsDownToMaxDescend) {
    using D = BaseUI::Direction;
    struct Case {
        D direction;
        int maxDescend;
        float expected;
    };
    // Box: -50..50 on both axes. Stick: x 55..105, y 75..125. Tip: x 75..85, y 155..165.
    const Case cases[] = {
        {D::Vertical, 0, 100.f},   {D::Vertical, 1, 175.f},   {D::Vertical, 2, 215.f},
        {D::Vertical, 9, 215.f},   {D::Horizontal, 0, 100.f}, {D::Horizontal, 1, 155.f},
        {D::Horizontal, 2, 155.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.direction)) + " depth " +
                     std::to_string(c.maxDescend));
        EXPECT_NEAR(measurer->GetDimention(box->GetTransform(), c.direction, c.maxDescend),
                    c.expected, 1e-3);
    }
}

TEST_F(MeasureTest, MinMaxIsInWorldUnitsAndFoldsIntoWhatItIsGiven) {
    const engine::Vector3 centre = box->GetTransform()->GetPosition();
    engine::Vector2 minmax = measurer->GetMinMax(box->GetTransform(), {centre.y, centre.y},
                                                 BaseUI::Direction::Vertical, 1);
    EXPECT_NEAR(minmax.x, centre.y - 100.f, 1e-3);
    EXPECT_NEAR(minmax.y, centre.y + 250.f, 1e-3);
    // A range already wider stays as it is.
    minmax =
        measurer->GetMinMax(box->GetTransform(), {-1e6f, 1e6f}, BaseUI::Direction::Vertical, 1);
    EXPECT_FLOAT_EQ(minmax.x, -1e6f);
    EXPECT_FLOAT_EQ(minmax.y, 1e6f);
}

TEST_F(MeasureTest, RelativeExtentsAreMeasuredFromThePivot) {
    engine::Vector2 vertical =
        measurer->GetMinMaxRelative(box->GetTransform(), BaseUI::Direction::Vertical, 2);
    EXPECT_NEAR(vertical.x, 50.f, 1e-3);
    EXPECT_NEAR(vertical.y, 165.f, 1e-3);
    // Moving the pivot to the bottom moves the whole extent up from it.
    box->GetTransform()->SetPivot({0.5f, 0.f});
    vertical = measurer->GetMinMaxRelative(box->GetTransform(), BaseUI::Direction::Vertical, 2);
    EXPECT_NEAR(vertical.x, 0.f, 1e-3);
    EXPECT_NEAR(vertical.y, 215.f, 1e-3);
}

TEST_F(MeasureTest, AChildActiveOnItsOwnCountsEvenUnderAnInactiveRectangle) {
    box->SetActive(false);
    EXPECT_NEAR(measurer->GetDimention(box->GetTransform(), BaseUI::Direction::Vertical, 1), 175.f,
                1e-3);
}

}  // namespace
}  // namespace vorn::test
