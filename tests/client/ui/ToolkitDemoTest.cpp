// The toolkit's controls working together in one scene, with the real
// overlays and message box, driven only through the screen driver: taps,
// scrolling a masked list of skinned buttons, dragging onto drop targets, an
// input raised above the keyboard, the loading overlay and a confirmation.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/ui/DropUI.h"
#include "client/ui/ScrollUI.h"
#include "engine/platform/Config.h"
#include "tests/client/ui/OverlayTreeFixture.h"

namespace vorn::test {

// Notes the arguments of the clicks bound to it in the scene.
class DemoProbe : public engine::Behaviour {
    VORN_COMPONENT(DemoProbe, engine::Behaviour)

  public:
    DemoProbe() = default;
    std::vector<std::string> hits;
    void Hit(std::string argument) { hits.push_back(std::move(argument)); }
};

namespace {

using Hits = std::vector<std::string>;
using engine::Input;
using engine::Vector2;

constexpr const char* kList = "UI/Home/List";
constexpr const char* kToken = "UI/Home/Token";
constexpr const char* kInput = "UI/Home/Name";

std::string Row(int index) {
    return std::string(kList) + "/Content/bt" + std::to_string(index);
}

Vector2 Centre(const std::string& path) {
    auto rect = engine::ScreenDriver::GetWorldRect(path);
    EXPECT_TRUE(rect) << path;
    return rect ? Vector2(rect->x + rect->width / 2, rect->y + rect->height / 2) : Vector2();
}

class ToolkitDemoTest : public OverlayTreeTest {
  protected:
    void SetUp() override {
        OverlayTreeTest::SetUp();
        ScrollUI::Reset();
        LinkAssets();
        engine::ComponentRegistry::Register<DemoProbe>().Method("Hit", &DemoProbe::Hit);
        engine::Scene* scene = engine::SceneLoader::Load("ToolkitDemo");
        root = scene->GetRoots().front();
        root->GetTransform()->SetRootRect({720, 1280}, 1.f);
        home = root->FindChild("Home");
        OverlayScreens::Install();
        ScreenUI::OpenRootScreen("Home");
        driver->StepFrames(1);
        probe = root->GetComponent<DemoProbe>();
        list = engine::ScreenDriver::Find(kList)->GetComponent<ScrollUI>();
        ASSERT_TRUE(probe && list && home);
    }

    void TearDown() override {
        ScrollUI::Reset();
        OverlayTreeTest::TearDown();
    }

    // An assets folder of the test's own: the real assets' folders with the
    // fixture scene next to the real overlay scenes, so that its includes
    // and skins resolve as in the app.
    void LinkAssets() {
        namespace fs = std::filesystem;
        const fs::path source(VORN_SOURCE_DIR);
        const fs::path assets = fs::path(tempDir) / "assets";
        fs::create_directories(assets / "scenes");
        for (const char* folder : {"clips", "fonts", "skins", "sounds", "sprites"}) {
            fs::create_directory_symlink(source / "assets" / folder, assets / folder);
        }
        fs::create_directory_symlink(source / "assets/scenes/ui", assets / "scenes/ui");
        fs::create_symlink(source / "tests/client/ui/fixtures/scenes/ToolkitDemo.json",
                           assets / "scenes/ToolkitDemo.json");
        engine::Config::Set("assets.dir", assets.string());
    }

    // Past the lock that follows a tap.
    void Settle() { driver->StepSeconds(0.2); }

    // A drag of the list by `distance` upwards that holds still for a frame
    // before the release, so that nothing coasts.
    void DragListBy(Vector2 from, float distance, int steps = 10) {
        Input::InjectPointerDown(0, from);
        driver->StepFrames(1);
        for (int i = 1; i <= steps; ++i) {
            Input::InjectPointerMove(0, from + Vector2(0, distance * i / steps));
            driver->StepFrames(1);
        }
        driver->StepFrames(1);
        Input::InjectPointerUp(0, from + Vector2(0, distance));
        driver->StepFrames(1);
    }

    float HomeY() const { return home->GetTransform()->GetPosition().y; }

    DemoProbe* probe = nullptr;
    ScrollUI* list = nullptr;
};

TEST_F(ToolkitDemoTest, TheStackedRowsFillTheScrollViewAndAVisibleRowTapsOnce) {
    // Eight rows of 100 with 9 gaps of 10 below a viewport of 400.
    EXPECT_EQ(list->contentSize, 870.f);
    EXPECT_EQ(list->scrollTotal, 470.f);
    EXPECT_TRUE(driver->Tap(Row(0)));
    EXPECT_EQ(probe->hits, Hits{"0"});
    Settle();
    EXPECT_TRUE(driver->Tap(Row(3)));  // cut by the viewport's edge, its centre inside
    EXPECT_EQ(probe->hits, (Hits{"0", "3"}));
    for (const auto& line : errors) ADD_FAILURE() << line;
    for (const auto& line : warnings) ADD_FAILURE() << line;
    // The scene check agrees: one content child, pivots that grow, skins.
    const engine::SceneIssues issues = engine::SceneCheck::Run("ToolkitDemo");
    for (const auto& issue : issues.GetAll()) {
        ADD_FAILURE() << issue.ToString();
    }
}

TEST_F(ToolkitDemoTest, DraggingTheListScrollsItAndTheSamePlaceThenHitsAnotherRow) {
    const Vector2 place = Centre(Row(0));
    DragListBy(place, 220);
    EXPECT_TRUE(probe->hits.empty());  // a scroll is no tap
    EXPECT_NEAR(list->scrollValue, 220.f, 1e-2);
    Settle();
    EXPECT_NEAR(list->scrollValue, 220.f, 1e-2);  // nothing coasted
    driver->TapAt(place);
    EXPECT_EQ(probe->hits, Hits{"2"});

    // Dragged far past the end, the list stops at its last row.
    Settle();
    DragListBy(Centre(kList), 900, 5);
    EXPECT_EQ(list->scrollValue, list->scrollTotal);
    Settle();
    EXPECT_TRUE(driver->Tap(Row(7)));
    EXPECT_EQ(probe->hits, (Hits{"2", "7"}));
}

TEST_F(ToolkitDemoTest, ARowOutsideTheViewportIsMaskedAndGetsNothing) {
    // Row 4 lies below the viewport, over empty screen.
    EXPECT_FALSE(driver->Tap(Row(4)));
    Settle();
    // Scrolled by two rows, the first one sits above the viewport, on screen.
    DragListBy(Centre(kList), 220);
    Settle();
    const auto first = engine::ScreenDriver::GetWorldRect(Row(0));
    const auto viewport = engine::ScreenDriver::GetWorldRect(kList);
    ASSERT_TRUE(first && viewport);
    EXPECT_GE(first->y, viewport->y + viewport->height);
    EXPECT_LE(first->y + first->height, 1280.f);
    EXPECT_FALSE(driver->Tap(Row(0)));
    EXPECT_TRUE(probe->hits.empty());
}

TEST_F(ToolkitDemoTest, TheTokenDropsOnATargetAndOverNothingGoesBack) {
    std::vector<std::string> drops;
    for (const char* bin : {"BinA", "BinB"}) {
        home->FindChild(bin)->GetComponent<DropUI>()->onDrop = [&drops, bin](DragUI* dragged) {
            drops.push_back(std::string(bin) + ":" + dragged->GetName());
        };
    }
    engine::GameObject* token = engine::ScreenDriver::Find(kToken);
    const engine::Vector3 start = token->GetTransform()->GetLocalPosition();

    EXPECT_TRUE(driver->Drag(kToken, "UI/Home/BinB"));
    EXPECT_EQ(drops, std::vector<std::string>{"BinB:Token"});
    EXPECT_EQ(token->GetParent(), home);
    EXPECT_EQ(DragUI::currentDrag().Get(), nullptr);

    driver->DragAt(Centre(kToken), {650, 700});
    EXPECT_EQ(drops.size(), 1u);
    EXPECT_EQ(token->GetParent(), home);
    const engine::Vector3 back = token->GetTransform()->GetLocalPosition();
    EXPECT_NEAR(back.x, start.x, 1e-3f);
    EXPECT_NEAR(back.y, start.y, 1e-3f);
    EXPECT_TRUE(probe->hits.empty());
}

TEST_F(ToolkitDemoTest, TheInputRisesAboveTheKeyboardAndTheBackKeyLowersIt) {
    const float homeY = HomeY();
    auto* field = engine::ScreenDriver::Find(kInput)->GetComponent<engine::InputField>();
    ASSERT_TRUE(driver->Tap(kInput));
    driver->StepFrames(1);
    ASSERT_TRUE(field->IsFocused());
    ASSERT_TRUE(engine::ScreenKeyboard::IsVisible());
    // The input's bottom edge (80) goes up to 60 % of 1280, above the keyboard.
    EXPECT_NEAR(HomeY(), homeY + 768 - 80, 1e-3f);
    const auto input = engine::ScreenDriver::GetWorldRect(kInput);
    EXPECT_GE(input->y, engine::ScreenKeyboard::GetHeight());
    EXPECT_TRUE(driver->TypeText("Ana"));
    EXPECT_EQ(field->GetText(), "Ana");

    driver->PressBack();
    driver->StepFrames(1);
    EXPECT_FALSE(engine::ScreenKeyboard::IsVisible());
    EXPECT_FALSE(field->IsFocused());
    EXPECT_NEAR(HomeY(), homeY, 1e-3f);
    EXPECT_EQ(field->GetText(), "Ana");
}

TEST_F(ToolkitDemoTest, TheLoadingOverlaySwallowsATapOnARow) {
    Global::LoadScreen(true);
    driver->StepSeconds(0.2);
    EXPECT_TRUE(CanvasOn("LoadingScreen"));
    EXPECT_FALSE(driver->Tap(Row(0)));
    EXPECT_TRUE(probe->hits.empty());

    Global::LoadScreen(false);
    driver->StepSeconds(1);
    EXPECT_FALSE(CanvasOn("LoadingScreen"));
    EXPECT_TRUE(driver->Tap(Row(0)));
    EXPECT_EQ(probe->hits, Hits{"0"});
}

TEST_F(ToolkitDemoTest, AConfirmationCoversTheListAndItsYesRunsOnceAfterClosing) {
    int yes = 0;
    int no = 0;
    Msg::Confirm(
        "Sair", "Deseja sair?", [&] { ++yes; }, [&] { ++no; });
    driver->StepSeconds(0.5);  // the opening clip
    EXPECT_FALSE(driver->Tap(Row(0)));
    EXPECT_TRUE(probe->hits.empty());

    ASSERT_TRUE(driver->Tap("UI/Msg/boxMsg/btYes"));
    EXPECT_EQ(yes, 0);  // HidePopup still plays
    EXPECT_TRUE(CanvasOn("Msg"));
    driver->StepSeconds(0.3);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_FALSE(CanvasOn("Msg"));
    driver->StepSeconds(0.5);
    EXPECT_EQ(yes, 1);
    EXPECT_TRUE(driver->Tap(Row(1)));
    EXPECT_EQ(probe->hits, Hits{"1"});
}

}  // namespace
}  // namespace vorn::test
