// Main: creation steps 7 to 15, the splash and the content scene, and the
// scene start that waits for all of them.

#include <exception>
#include <memory>
#include <stdexcept>

#include "client/app/Main.h"
#include "client/app/MainStartupState.h"
#include "client/core/AnalyticsLogFile.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/PushBridge.h"
#include "client/core/SignInBridgeBrowser.h"
#include "client/data/Logger.h"
#include "client/data/PPrefs.h"
#include "client/match/Room.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "client/ui/LoginScreen.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/assets/SceneFields.h"
#include "engine/assets/SceneLoadOperation.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioListener.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPath.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

namespace vorn {

void Main::LoadFields(const engine::SceneFields& fields) {
    loadingAnimName_ = fields.GetString("LoadingAnim", loadingAnimName_);
}

void Main::OnTokenReceived(const std::string& token) {
    engine::Log::Info("OnTokenReceived: a push token arrived");
    PPrefs::Set("push_id", token);
}

void Main::OnMessageReceived(const JSON& /*message*/) {
    engine::Log::Info("OnMessageReceived ");
}

void Main::StartServices() {
    // 7. The logger first, so that everything after it is captured.
    Logger::Init();
    // The overlays answer the loading and lock flags from the first frame.
    OverlayScreens::Install();
    // Every sign-in and registration of the log-in screen continues here.
    LoginScreen::SetOnSessionStarted(&Main::StartAfterSession);
    // 8.
    startup.isAwatingSplashAnim = true;
    // 9. The address check; its end may be the last of the three waits.
    Server::Init([] {
        if (startup.instance) startup.instance->StartScene(true);
    });
    // 10.
    SocketServer::Init();
    Room::Init();
    // 11. The remote-asset cache already lives in the data folder
    // (ExternalAssets::ResourceFile).
    // 12. Master volume from the sound setting.
    engine::AudioListener::SetGlobalVolume(
        static_cast<float>(PPrefs::Get("allow_sound", JSON(1)).AsDouble()));
    // 13. Deep links reach Instance_LinkActivated from the program's
    // argument and the link inbox (client/main.cpp, LinkInbox).
    // The social sign-ins in the browser, for the providers with settings.
    if (SignInBridgeBrowser::AnyConfigured()) {
        SignInBridge::Install(std::make_unique<SignInBridgeBrowser>());
    }
    // 14. Push and analytics: the desktop's analytics service is the log
    // file, ready at once; push runs only where the platform has it.
    if (!Global::analytics()) Global::SetAnalytics(std::make_shared<AnalyticsLogFile>());
    if (Global::analytics()->IsReady()) {
        if (PushBridge::Current().IsAvailable()) {
            PushBridge::Current().Subscribe(
                PUSH_TOPIC, &Main::OnTokenReceived,
                [](const JSON& message) { Main::OnMessageReceived(message); });
        } else {
            engine::Log::Warning("Push dependency status: no push service on this device");
        }
        startup.isAnalyticsLoaded = true;
        Global::LogAnalytics("Inicio");
    } else {
        engine::Log::Error("Analytics dependency status: not ready");
    }
    // 15. The picture gallery: the desktop's file chooser.
    InstallGallery();
}

// Before the first frame: the splash and the content scene.
void Main::Start() {
    if (engine::Scene* scene = GetGameObject()->GetScene()) {
        LoadingAnim = scene->Find(loadingAnimName_);
    }
    if (GameStaticData::instance()) {
        startup.isAwatingSplashAnim = false;
        startup.isLoadingContent = false;
        if (LoadingAnim) LoadingAnim->SetActive(false);
        StartScene(false);
        return;
    }
    startup.isAwatingSplashAnim = true;
    if (engine::GameObject* splash = LoadingAnim.Get()) {
        splash->SetActive(true);
        if (auto* player = splash->GetComponent<engine::AnimationPlayer>()) {
            player->Play(SPLASH_CLIP);
        } else {
            engine::Log::Warning("Main: the splash has no animation player");
        }
    }
    engine::WeakRef<Main> self(this);
    Global::Wait(CONTENT_DELAY, [self] {
        if (Main* main = self.Get()) main->ILoadContent();
    });
    Global::Wait(SPLASH_TIME, [self] {
        startup.isAwatingSplashAnim = false;
        if (Main* main = self.Get()) main->StartScene(true);
    });
}

void Main::ILoadContent() {
    startup.isLoadingContent = true;
    contentLoad_ = engine::SceneLoader::LoadSceneAdditive(CONTENT_SCENE);
    // The loader steps itself every frame; this task only watches the end.
    engine::WeakRef<Main> self(this);
    std::shared_ptr<engine::SceneLoadOperation> load = contentLoad_;
    engine::Engine::AddFrameTask([self, load] {
        if (!load->IsDone()) return true;
        if (load->HasFailed()) {
            // Without this the splash would wait for ever: start with the
            // static data the assets folder gives.
            engine::Log::Error("Main: the content scene did not load: " + load->GetError());
            if (Main* main = self.Get()) main->ContentLoaded();
        }
        return false;
    });
}

void Main::ContentLoaded() {
    if (!startup.isLoadingContent) return;
    startup.isLoadingContent = false;
    StartScene(true);
}

void Main::StartScene(bool /*hadSplash*/) {
    if (startup.isSceneStarted || startup.isLoadingContent || startup.isAwatingSplashAnim ||
        !Server::canTrustURL())
        return;
    startup.isSceneStarted = true;
    engine::Log::Info("StartScene");
    if (engine::GameObject* splash = LoadingAnim.Get()) splash->SetActive(false);
    ShowVersionTexts();
    engine::Engine::AtEndOfFrame([] {
        Global::LoadScreen(true);
        if (Server::savedLoginId()) {
            Server::LocalLogin([](bool ok) {
                if (ok) {
                    StartAfterSession();
                } else {
                    Server::Logout({});
                }
            });
            return;
        }
        try {
            ScreenUI::OpenRootScreen("Login");
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Main: ") + e.what());
        }
        Global::LoadScreen(false);
    });
}

void Main::ShowVersionTexts() {
    const std::string text = "v: " + engine::Device::GetAppVersion();
    for (const char* path : {"UI/Login/area_bottom", "UI/Menu/area_bottom"}) {
        engine::GameObject* area = engine::ObjectPath::Find(path);
        if (!area) continue;
        for (engine::Text* label : area->GetComponentsInChildren<engine::Text>(true)) {
            if (label->GetGameObject()->GetName() == "versionText") label->SetText(text);
        }
    }
}

}  // namespace vorn
