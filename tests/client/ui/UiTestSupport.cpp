/*
 * Puts the client and engine statics back to their start state and builds an inactive root object
 * with scene files loaded under it. A test resets first and builds second, because the loader that
 * fills the root is among the services the reset puts back. The root is returned still inactive,
 * so the caller can finish its own setup before activating it.
 */
#include "tests/client/ui/UiTestSupport.h"

#include "client/app/ClientReset.h"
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
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"

namespace vorn::uitest {

void ResetUiStatics() {
    ResetClient();
    // The engine's scene services the screens load through; its clock and
    // hooks stay the caller's.
    engine::Assets::Reset();
    engine::ComponentRegistry::Reset();
    engine::SceneLoader::Reset();
    engine::SceneCheck::Reset();
    engine::InputField::Reset();
    engine::ScreenKeyboard::Reset();
    engine::Input::Reset();
    engine::AnimationClipLibrary::Reset();
}

engine::GameObject* BuildUiRoot(engine::Scene* scene, std::initializer_list<const char*> files) {
    engine::GameObject* top = scene->CreateObject("UI");
    // Switched off before any component or child is added, so nothing under the root becomes
    // active in the hierarchy while later files are still being loaded.
    top->SetActive(false);
    top->GetTransform()->SetRootRect({720, 1280}, 1.f);
    top->AddComponent<engine::Canvas>();
    top->AddComponent<ScreenUI>();
    for (const char* file : files) engine::SceneLoader::Instantiate(file, top);
    return top;
}

}  // namespace vorn::uitest
