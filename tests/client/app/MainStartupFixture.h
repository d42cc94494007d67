#pragma once

// The app's real first scene against the in-process server: Main, the screen
// tree with every screen and overlay, and the splash, on a virtual clock.

#include <memory>
#include <optional>
#include <string>

#include "client/app/AppTypes.h"
#include "client/app/Main.h"
#include "client/core/AudioManager.h"
#include "client/core/Fhelper.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/data/LocalStorage.h"
#include "client/data/Logger.h"
#include "client/data/PPrefs.h"
#include "client/home/Home.h"
#include "client/match/Game.h"
#include "client/match/Room.h"
#include "client/menu/PopupScreen.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "client/ui/BaseUI.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/DailyBonusScreen.h"
#include "client/ui/DragUI.h"
#include "client/ui/InputFocus.h"
#include "client/ui/LoadingScreen.h"
#include "client/ui/LoginScreen.h"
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
#include "engine/net/HttpClient.h"
#include "engine/platform/Config.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/testing/FakeWebSocket.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/ui/CanvasVisibility.h"
#include "engine/ui/InputField.h"
#include "tests/client/net/ServerTestFixture.h"
#include "tests/client/ui/UiTestSupport.h"

namespace vorn::mainstartup {

class MainStartupTest : public vorn::test::ServerTestFixture {
  protected:
    void SetUp() override {
        ServerTestFixture::SetUp();
        ResetApp();
        // The channel's sockets stay in the test: it plays the game server's side.
        engine::FakeWebSocket::Install();
        engine::Config::Set("audio.backend", "silent");
        PointAt(base);
        driver = std::make_unique<engine::ScreenDriver>(clock);
    }

    void TearDown() override {
        driver.reset();
        ResetApp();
        engine::Config::Reset();
        ServerTestFixture::TearDown();
    }

    // The environment's addresses, as the settings file gives them.
    static void PointAt(const std::string& api) {
        engine::Config::Set("server.apiBase", api);
        engine::Config::Set("server.redirectURL", api + "/vorn_redirect_21.json");
        engine::Config::Set("server.socketURI", "ws://127.0.0.1:1/ws");
    }

    static void ResetApp() { vorn::uitest::ResetUiStatics(); }

    // Builds the app's first scene, as the program does.
    void StartApp() {
        RegisterAppTypes();
        engine::SceneLoader::Load("Main.json");
    }

    // A new process on the same data folder (the server may be stopped).
    void Restart(const std::string& api) {
        LocalStorage::CheckAllNeedsSaving();
        PPrefs::Save();
        driver.reset();
        ResetApp();
        engine::Config::Set("audio.backend", "silent");
        PointAt(api);
        engine::Engine::AddHook(engine::FramePhase::Input, [] { engine::HttpClient::Update(); });
        driver = std::make_unique<engine::ScreenDriver>(clock);
        StartApp();
    }

    static bool Shown(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        return object && object->IsActiveInHierarchy() &&
               engine::CanvasVisibility::IsVisible(*object);
    }
    static bool IsCurrent(const char* name) {
        ScreenUI* top = ScreenUI::root().Get();
        return top && top->currentScreen && top->currentScreen->GetName() == name &&
               top->currentScreen->isOpen;
    }
    static bool TermsOpen() {
        ScreenUI* top = ScreenUI::root().Get();
        if (!top) return false;
        auto it = top->screens.find(Main::TERMS_SCREEN);
        return it != top->screens.end() && it->second && it->second->isOpen;
    }
    static bool ChainDone() { return Main::isFullyLoadedAndLoggedAndShowedAllStartMessages(); }
    // Runs the app until the start-up chain is done, collecting the daily
    // bonus (as a touch does) whenever the server granted one and closing
    // the start-up pop-up whenever it shows.
    bool PumpChain() {
        return Pump(
            [this] {
                PopupScreen* popup = PopupScreen::instance().Get();
                if (popup && popup->isOpen) {
                    if (auto* close =
                            Fhelper::c<ButtonUI>("boxPopup/btClose", popup->GetGameObject())) {
                        close->FireClick();
                        ++popupsClosed;
                    }
                }
                DailyBonusScreen* daily = DailyBonusScreen::instance().Get();
                if (daily && daily->isOpen && !daily->Collecting() && !Global::isLockScreenOpen()) {
                    daily->Collect();
                    ++dailyBonusesCollected;
                }
                return ChainDone();
            },
            std::chrono::seconds(40));
    }

    void Tap(const std::string& path) {
        EXPECT_TRUE(driver->Tap(path)) << driver->GetLastError();
        driver->StepSeconds(0.2);
    }

    // Registers through the session operations and continues as the log-in
    // screen does.
    void Register(const std::string& email) {
        std::optional<bool> ok;
        Server::Register(email, "Bia", "segredo-forte", "segredo-forte", true, [&](bool value) {
            ok = value;
            if (value) LoginScreen::onSessionStarted()();
        });
        ASSERT_TRUE(Pump([&] { return ok.has_value() || Msg::IsOpen(); }));
        ASSERT_EQ(ok, true) << Msg::GetText();
    }

    std::unique_ptr<engine::ScreenDriver> driver;
    int dailyBonusesCollected = 0;
    int popupsClosed = 0;
};

}  // namespace vorn::mainstartup
