#include "tests/client/ui/UiTestSupport.h"

#include "client/core/ExternalAssets.h"
#include "client/core/Global.h"
#include "client/core/GlobalPictures.h"
#include "client/match/Game.h"
#include "client/match/GameStaticData.h"
#include "client/net/Server.h"
#include "client/ui/AudioManager.h"
#include "client/ui/BaseUI.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/DragUI.h"
#include "client/ui/Fhelper.h"
#include "client/ui/HomeScreen.h"
#include "client/ui/InputFocus.h"
#include "client/ui/LoadingScreen.h"
#include "client/ui/LoginScreen.h"
#include "client/ui/Msg.h"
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
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"

namespace vorn::uitest {

void ResetUiStatics() {
    // The box's hook ids belong to the engine: the box goes first.
    Msg::Reset();
    OverlayScreens::Uninstall();
    engine::World::Reset();
    Game::Reset();
    GameStaticData::Reset();
    HomeScreen::Reset();
    LoginScreen::Reset();
    engine::Assets::Reset();
    engine::ComponentRegistry::Reset();
    engine::SceneLoader::Reset();
    engine::SceneCheck::Reset();
    engine::InputField::Reset();
    engine::ScreenKeyboard::Reset();
    engine::Input::Reset();
    engine::AnimationClipLibrary::Reset();
    Fhelper::Reset();
    ScreenUI::Reset();
    BaseUI::Reset();
    ButtonUI::Reset();
    AudioManager::Reset();
    DragUI::Reset();
    InputFocus::Reset();
    LoadingScreen::Reset();
    MsgScreen::Reset();
}

void ResetUiAndDataStatics() {
    ResetUiStatics();
    Global::Reset();
    Server::Reset();
    GlobalPictures::Reset();
    ExternalAssets::Reset();
}

engine::GameObject* BuildUiRoot(engine::Scene* scene, std::initializer_list<const char*> files) {
    engine::GameObject* top = scene->CreateObject("UI");
    top->SetActive(false);
    top->GetTransform()->SetRootRect({720, 1280}, 1.f);
    top->AddComponent<engine::Canvas>();
    top->AddComponent<ScreenUI>();
    for (const char* file : files) engine::SceneLoader::Instantiate(file, top);
    return top;
}

}  // namespace vorn::uitest
