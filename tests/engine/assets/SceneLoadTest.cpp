/*
 * Loads the fixture scene Main.json before each test and compares the live objects with what the
 * scene files say. The screen under Canvas is included twice, as the active Home and the inactive
 * HomeCopy, which lets the tests tell whether names, references, events and waking stay separate
 * between copies. Later tests change the scene by invoking events, destroying an object or loading
 * the file again, and look at what else is affected. Expected values mirror the fixture files, so
 * the two must be edited together.
 */
#include <gtest/gtest.h>

#include "engine/assets/SceneError.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/assets/SceneTestBase.h"

namespace vorn::test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class SceneLoadTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = engine::SceneLoader::Load("Main.json");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it again.
        ASSERT_NE(scene, nullptr);
    }

    engine::Scene* scene = nullptr;
};

TEST_F(SceneLoadTest, ObjectsArriveWithNamesTagsActiveFlagsAndOrderAsWritten) {
    EXPECT_EQ(scene->GetName(), "Main");
    // Asserted, not just expected, because the next lines index both roots.
    ASSERT_EQ(scene->GetRootCount(), 2u);
    EXPECT_EQ(scene->GetRoot(0)->GetName(), "Canvas");
    EXPECT_EQ(scene->GetRoot(1)->GetName(), "App");
    GameObject* canvas = scene->GetRoot(0);
    EXPECT_EQ(canvas->GetTag(), "MainCanvas");
    std::vector<std::string> names;
    for (GameObject* child : canvas->GetChildren()) names.push_back(child->GetName());
    // The comparison covers order as well as names, since children must keep the order of the
    // file. HomeCopy is the name given by the include.
    EXPECT_EQ(names, (std::vector<std::string>{"Home", "HomeCopy", "Header"}));
    std::vector<std::string> homeChildren;
    for (GameObject* child : At(scene, "Canvas/Home")->GetChildren()) {
        homeChildren.push_back(child->GetName());
    }
    EXPECT_EQ(homeChildren, (std::vector<std::string>{"Logo", "Title", "Play", "Rows"}));
    EXPECT_EQ(At(scene, "Canvas/Home/Logo")->GetTag(), "Logo");
    EXPECT_EQ(At(scene, "Canvas/Home/Title")->GetTag(), "Untagged");
    EXPECT_TRUE(At(scene, "Canvas/Home")->IsActiveInHierarchy());
    // The include's "active": false applies to the included top object only.
    EXPECT_FALSE(At(scene, "Canvas/HomeCopy")->IsActiveSelf());
    EXPECT_TRUE(At(scene, "Canvas/HomeCopy/Logo")->IsActiveSelf());
    EXPECT_FALSE(At(scene, "Canvas/HomeCopy/Logo")->IsActiveInHierarchy());
}

TEST_F(SceneLoadTest, RectanglesArriveAsWritten) {
    auto* canvas = At(scene, "Canvas")->GetTransform();
    // This size is the base for the stretched rectangle worked out below.
    EXPECT_EQ(canvas->GetSizeDelta(), Vector2(720, 1280));
    EXPECT_EQ(canvas->GetPivot(), Vector2(0, 0));

    // Stretched with edge offsets.
    auto* home = At(scene, "Canvas/Home")->GetTransform();
    EXPECT_EQ(home->GetAnchorMin(), Vector2(0, 0));
    EXPECT_EQ(home->GetAnchorMax(), Vector2(1, 1));
    EXPECT_TRUE(Vector2::Approximately(home->GetOffsetMin(), {10, 20}));
    EXPECT_TRUE(Vector2::Approximately(home->GetOffsetMax(), {-30, -40}));
    // With anchors at 0 and 1 the size is the parent's minus the insets: 720 - 10 - 30 = 680 wide
    // and 1280 - 20 - 40 = 1220 high. The upper offsets are negative because they are measured
    // inwards from the far corner.
    EXPECT_NEAR(home->GetRect().width, 720 - 10 - 30, 1e-3);
    EXPECT_NEAR(home->GetRect().height, 1280 - 20 - 40, 1e-3);

    auto* logo = At(scene, "Canvas/Home/Logo")->GetTransform();
    EXPECT_EQ(logo->GetAnchoredPosition3D(), Vector3(1, 2, 3));
    EXPECT_EQ(logo->GetSizeDelta(), Vector2(64, 32));
    EXPECT_EQ(logo->GetPivot(), Vector2(0, 1));
    EXPECT_NEAR(logo->GetLocalEulerAngles().z, 90, 1e-3);
    EXPECT_EQ(logo->GetLocalScale(), Vector3(2, 3, 1));

    // The include's rect merges over the included file's.
    auto* copy = At(scene, "Canvas/HomeCopy")->GetTransform();
    EXPECT_EQ(copy->GetAnchorMax(), Vector2(1, 1));
    EXPECT_TRUE(Vector2::Approximately(copy->GetOffsetMin(), {10, 20}));
}

TEST_F(SceneLoadTest, ComponentFieldsArriveAsWritten) {
    auto* canvas = At(scene, "Canvas")->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetSortingOrder(), 2);
    EXPECT_FLOAT_EQ(At(scene, "Canvas/Home")->GetComponent<engine::CanvasGroup>()->GetAlpha(),
                    0.5f);

    auto* logo = At(scene, "Canvas/Home/Logo")->GetComponent<engine::Image>();
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->GetSprite(), nullptr);
    EXPECT_EQ(logo->GetSprite()->GetName(), "test/framed");
    EXPECT_EQ(logo->GetType(), engine::ImageType::Sliced);
    EXPECT_FALSE(logo->IsRaycastTarget());
    EXPECT_FLOAT_EQ(logo->GetColor().r, 1.f);
    EXPECT_FLOAT_EQ(logo->GetColor().g, 0.f);
    // Half-way alpha written as a byte is 128 / 255, about 0.50196. With this tolerance a plain
    // 0.5 would fail.
    EXPECT_NEAR(logo->GetColor().a, 128 / 255.f, 1e-6);

    auto* title = At(scene, "Canvas/Home/Title")->GetComponent<engine::Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Bem-vindo");
    EXPECT_EQ(title->GetFont(), "NotoSans-Bold");
    EXPECT_EQ(title->GetFontSize(), 32);
    EXPECT_EQ(title->GetAlignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(title->GetHorizontalOverflow(), engine::HorizontalOverflow::Overflow);
    EXPECT_EQ(title->GetColor(), (engine::Color{0, 0, 1, 0.25f}));
    // The accented letter checks that non-ASCII text comes through the load unchanged.
    EXPECT_EQ(At(scene, "Canvas/Header/Title")->GetComponent<engine::Text>()->GetText(), "Olá");
}

TEST_F(SceneLoadTest, ReferencesResolveToObjectsSpritesAndTemplates) {
    auto* app = At(scene, "App")->GetComponent<CallProbe>();
    ASSERT_NE(app, nullptr);
    // Paths start at the top objects of the file that writes them; an
    // include's new name is the name the including file uses.
    EXPECT_EQ(app->target.Get(), At(scene, "Canvas/HomeCopy/Title"));
    EXPECT_EQ(app->label.Get(), At(scene, "Canvas/Header/Title")->GetComponent<engine::Text>());

    // Each included copy resolves its own relative paths.
    for (const char* home : {"Canvas/Home", "Canvas/HomeCopy"}) {
        SCOPED_TRACE(home);
        auto* play = At(scene, std::string(home) + "/Play")->GetComponent<CallProbe>();
        // Compares component pointers, not text. Both copies hold a label with the same content,
        // so only identity shows a reference that leads into the wrong copy.
        EXPECT_EQ(play->label.Get(),
                  At(scene, std::string(home) + "/Play/Label")->GetComponent<engine::Text>());
        ASSERT_NE(play->icon, nullptr);
        EXPECT_EQ(play->icon->GetName(), "test/wide");
        ASSERT_NE(play->rowTemplate, nullptr);
        // GetFile includes the scenes folder, while references passed to the loader, such as
        // "Main.json", leave it out.
        EXPECT_EQ(play->rowTemplate->GetFile(), "scenes/prefabs/Row.json");
    }
    // Both copies share the one cached sprite.
    EXPECT_EQ(At(scene, "Canvas/Home/Play")->GetComponent<CallProbe>()->icon,
              At(scene, "Canvas/HomeCopy/Play")->GetComponent<CallProbe>()->icon);
}

TEST_F(SceneLoadTest, ComponentsWakeOnlyAfterReferencesAreSet) {
    auto* app = At(scene, "App")->GetComponent<CallProbe>();
    // Nothing is ticked between Load and this check, so an active component must already be awake
    // when Load returns.
    EXPECT_TRUE(app->awake);
    // The probe took this snapshot inside its own Awake. Checking the label now would also pass if
    // it had been filled in too late.
    EXPECT_TRUE(app->labelSetAtAwake);
    // Below an inactive include nothing wakes.
    EXPECT_FALSE(At(scene, "Canvas/HomeCopy/Play")->GetComponent<CallProbe>()->awake);
}

TEST_F(SceneLoadTest, EventBindingsCallTheBoundMethodsWithTheirArguments) {
    GameObject* home = At(scene, "Canvas/Home");
    auto* play = At(scene, "Canvas/Home/Play")->GetComponent<CallProbe>();
    // Of the five calls two go to probe methods and show up in ProbeCalls. The other three change
    // engine objects and are seen below as the label text, the hidden title and the disabled
    // screen: 2 + 3 = 5.
    ASSERT_EQ(play->onClick.GetCallCount(), 5u);
    // The binding stores the game object as its target, although Open belongs to the TestScreen
    // component on it.
    EXPECT_EQ(play->onClick.GetCalls()[0].target.Get(), home);

    play->onClick.Invoke();

    EXPECT_EQ(ProbeCalls(), (std::vector<std::string>{"Home.Open(Profile)", "Play.Count(3)"}));
    EXPECT_EQ(At(scene, "Canvas/Home/Play/Label")->GetComponent<engine::Text>()->GetText(),
              "clicado");
    EXPECT_FALSE(At(scene, "Canvas/Home/Title")->IsActiveSelf());
    EXPECT_FALSE(home->GetComponent<TestScreen>()->IsEnabled());
    // The other copy's bindings point into the other copy.
    EXPECT_TRUE(At(scene, "Canvas/HomeCopy/Title")->IsActiveSelf());
}

TEST_F(SceneLoadTest, ABindingWhoseTargetWasDestroyedIsSkipped) {
    auto* play = At(scene, "Canvas/Home/Play")->GetComponent<CallProbe>();
    // Destroyed immediately so that the binding's weak reference is already empty when Invoke
    // runs.
    engine::Object::DestroyImmediate(At(scene, "Canvas/Home/Play/Label"));
    play->onClick.Invoke();
    // One lost target must not stop the rest: the calls to Home and Play still arrive, in their
    // written order.
    EXPECT_EQ(ProbeCalls(), (std::vector<std::string>{"Home.Open(Profile)", "Play.Count(3)"}));
    // The warning has to name the path of the lost target, otherwise a dead button would be hard
    // to trace back to its scene file.
    EXPECT_TRUE(AnyContains(warnings, "Play/Label"));
}

TEST_F(SceneLoadTest, TheSameFileLoadsAgainAsAFreshScene) {
    engine::Scene* second = engine::SceneLoader::Load("Main.json");
    // Loading again adds a scene next to the first one instead of returning or replacing it, hence
    // the count of two.
    ASSERT_NE(second, scene);
    EXPECT_EQ(engine::World::GetSceneCount(), 2u);
    // Changing the second scene's text and reading the first shows that the two share no live
    // components.
    At(second, "Canvas/Home/Title")->GetComponent<engine::Text>()->SetText("outra");
    EXPECT_EQ(At(scene, "Canvas/Home/Title")->GetComponent<engine::Text>()->GetText(), "Bem-vindo");
}

}  // namespace
}  // namespace vorn::test
