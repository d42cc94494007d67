#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/app/AppTypes.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/DragUI.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/StackerUI.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/testing/ScreenDriver.h"
#include "tests/client/ui/ScreenTreeFixture.h"

namespace vorn::test {

// Notes the arguments of the clicks bound to it in scene files.
class ClickProbe : public engine::Behaviour {
    VORN_COMPONENT(ClickProbe, engine::Behaviour)

  public:
    ClickProbe() = default;
    std::vector<std::string> hits;
    void Hit(std::string argument) { hits.push_back(std::move(argument)); }
};

// A fixture scene of the toolkit's controls on a 720 x 1280 screen of one
// pixel per layout unit, with the app's types registered as at start-up and a
// headless driver on the test's virtual clock.
class ToolkitTest : public UiSceneTest {
  protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        RegisterAppTypes();
        engine::ComponentRegistry::Register<RecordingScreen>();
        engine::ComponentRegistry::Register<ClickProbe>().Method("Hit", &ClickProbe::Hit);
        driver = std::make_unique<engine::ScreenDriver>(clock);
    }

    void TearDown() override {
        driver.reset();
        UiSceneTest::TearDown();
    }

    // Loads the scene, makes its first object the screen and runs one frame
    // so that every element is enabled and laid out.
    engine::Scene* Load(const std::string& file) {
        engine::Scene* scene = engine::SceneLoader::Load(file);
        scene->GetRoots().front()->GetTransform()->SetRootRect({720, 1280}, 1.f);
        driver->StepFrames(1);
        return scene;
    }

    // Marks a drag-and-drop as running (true) or over (false), as a dragged
    // element does.
    void SetDragging(engine::Scene* scene, bool dragging) {
        if (!dragging) {
            DragUI::SetCurrentDrag(nullptr);
            return;
        }
        engine::GameObject* element = scene->GetRoots().front()->CreateChild("Dragged");
        DragUI::SetCurrentDrag(element->AddComponent<DragUI>());
    }

    std::unique_ptr<engine::ScreenDriver> driver;
};

}  // namespace vorn::test
