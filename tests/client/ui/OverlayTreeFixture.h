#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "client/app/AppTypes.h"
#include "client/core/AudioManager.h"
#include "client/core/Fhelper.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/DragUI.h"
#include "client/ui/InputFocus.h"
#include "client/ui/LoadingScreen.h"
#include "client/ui/MsgScreen.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "engine/anim/AnimationClipLibrary.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneCheck.h"
#include "engine/assets/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "tests/client/ui/UiTestSupport.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {

// A root screen "UI" (720 x 1280 pixels) built in code, holding the real
// scene files of the overlays and the message box from assets/, with the
// app's types registered and the overlays wired to the tree.
class OverlayTreeTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetUi();
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
    }

    void TearDown() override {
        driver.reset();
        ResetUi();
        EngineTest::TearDown();
    }

    static void ResetUi() { vorn::uitest::ResetUiStatics(); }

    // The root "UI" with a full screen "Home" and the named scene files
    // under it, woken as a tree; the overlays are wired.
    engine::GameObject* BuildTree(std::initializer_list<const char*> files) {
        engine::Scene* scene = engine::World::CreateScene("Test");
        engine::GameObject* top = scene->CreateObject("UI");
        top->SetActive(false);
        top->GetTransform()->SetRootRect({720, 1280}, 1.f);
        top->AddComponent<engine::Canvas>();
        top->AddComponent<ScreenUI>();
        home = top->CreateChild("Home");
        home->GetTransform()->SetAnchorMin({0, 0});
        home->GetTransform()->SetAnchorMax({1, 1});
        home->GetTransform()->SetSizeDelta({0, 0});
        home->AddComponent<engine::Canvas>();
        home->AddComponent<ScreenUI>();
        for (const char* file : files) engine::SceneLoader::Instantiate(file, top);
        top->SetActive(true);
        OverlayScreens::Install();
        root = top;
        return top;
    }

    static ScreenUI* ScreenNamed(const std::string& name) {
        ScreenUI* top = ScreenUI::root().Get();
        if (!top) return nullptr;
        auto it = top->screens.find(name);
        return it == top->screens.end() ? nullptr : it->second.Get();
    }
    static bool CanvasOn(const std::string& name) {
        ScreenUI* screen = ScreenNamed(name);
        return screen && screen->GetCanvas() && screen->GetCanvas()->IsEnabled();
    }

    std::unique_ptr<engine::ScreenDriver> driver;
    engine::GameObject* root = nullptr;
    engine::GameObject* home = nullptr;
};

}  // namespace vorn::test
