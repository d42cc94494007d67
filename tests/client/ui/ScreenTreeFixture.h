#pragma once

#include <string>
#include <vector>

#include "client/core/Fhelper.h"
#include "client/ui/BaseUI.h"
#include "client/ui/ScreenUI.h"
#include "engine/anim/AnimationClipLibrary.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneCheck.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Config.h"
#include "engine/scene/Scene.h"
#include "engine/ui/InputField.h"
#include "tests/client/ui/UiTestSupport.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {

// What the recording screens did, in order: "Home.Open", "Home.Close", "Home.Back".
inline std::vector<std::string>& ScreenCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// A screen class that notes its set-up and tear-down, then does what the base does.
class RecordingScreen : public ScreenUI {
    VORN_COMPONENT(RecordingScreen, ScreenUI)

  public:
    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    void OpenScreen() override {
        ScreenCalls().push_back(GetName() + ".Open");
        ScreenUI::OpenScreen();
    }
    void CloseScreen() override {
        ScreenCalls().push_back(GetName() + ".Close");
        ScreenUI::CloseScreen();
    }
    void BackMethod() override {
        ScreenCalls().push_back(GetName() + ".Back");
        ScreenUI::BackMethod();
    }
};

// The engine fixture with the client's UI types registered and the assets
// folder pointed at tests/client/ui/fixtures (scenes, clips, sprites).
class UiSceneTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetUi();
        engine::Config::Set("assets.dir",
                            std::string(VORN_SOURCE_DIR) + "/tests/client/ui/fixtures");
        ScreenUI::RegisterTypes();
        engine::ComponentRegistry::Register<RecordingScreen>();
        engine::ComponentRegistry::Register<BaseUI>();
    }

    void TearDown() override {
        ResetUi();
        EngineTest::TearDown();
    }

    static void ResetUi() {
        vorn::uitest::ResetUiStatics();
        engine::Config::Reset();
        ScreenCalls().clear();
    }

    // The object at a "/" path from the roots of `scene`, or null.
    static engine::GameObject* At(engine::Scene* scene, const std::string& path) {
        std::size_t end = path.find('/');
        engine::GameObject* object = nullptr;
        for (engine::GameObject* top : scene->GetRoots()) {
            if (top->GetName() == path.substr(0, end)) object = top;
        }
        while (object && end != std::string::npos) {
            const std::size_t start = end + 1;
            end = path.find('/', start);
            object = object->FindChild(path.substr(start, end - start));
        }
        return object;
    }

    template <class T>
    static T* Get(engine::Scene* scene, const std::string& path) {
        engine::GameObject* object = At(scene, path);
        return object ? object->GetComponent<T>() : nullptr;
    }
};

}  // namespace vorn::test
