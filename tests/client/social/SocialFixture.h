#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/app/AppTypes.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "client/social/League.h"
#include "client/social/Ranking.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Config.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "tests/client/net/SessionFixture.h"
#include "tests/client/ui/UiTestSupport.h"

namespace vorn::test {

// A player known to the server: signed up through raw calls, so that the
// client can take their place later (Become).
struct Account {
    std::string id;
    std::string token;
    JSON user = JSON::Null();
};

// The ranking and league screens through their real scenes, with the user
// picker, a plain "Home" and the overlays, against the in-process server;
// the client signed in as "Ana" and its start-up steps for the two screens
// run (Ranking::InitCategoriesTopBar, League::Init).
class SocialFixture : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        engine::Config::Set("audio.backend", "silent");
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        SignUp("ana@example.com");
        Global::LoadScreen(false);
        Server::UpdateLocalValues();
        ASSERT_TRUE(Server::categories().HasKey("3"));
        BuildTree();
        ScreenUI::OpenRootScreen("Home");
        driver->StepFrames(2);
        Ranking::InitCategoriesTopBar();
        League::Init();
        driver->StepFrames(1);
    }

    void TearDown() override {
        driver.reset();
        vorn::uitest::ResetUiStatics();
        SessionTest::TearDown();
    }

    void BuildTree() {
        engine::Scene* scene = engine::World::CreateScene("Test");
        engine::GameObject* data = scene->CreateObject("Content");
        data->AddComponent<GameStaticData>();
        engine::GameObject* top = vorn::uitest::BuildUiRoot(scene, {});
        engine::GameObject* home = top->CreateChild("Home");
        home->GetTransform()->SetAnchorMin({0, 0});
        home->GetTransform()->SetAnchorMax({1, 1});
        home->GetTransform()->SetSizeDelta({0, 0});
        home->AddComponent<engine::Canvas>();
        home->AddComponent<ScreenUI>();
        for (const char* file :
             {"screens/Ranking.json", "screens/League.json", "ui/SearchUser.json", "ui/Msg.json",
              "ui/LoadingScreen.json", "ui/LockScreen.json"}) {
            engine::SceneLoader::Instantiate(file, top);
        }
        top->SetActive(true);
        OverlayScreens::Install();
    }

    // Registers and signs in `name` without touching the client's session.
    Account NewAccount(const std::string& email, const std::string& name) {
        const std::string keep = Server::token();
        Outcome reg = CallAndWait("register", JSON::Rec({{"email", email},
                                                         {"name", name},
                                                         {"password", "segredo1"},
                                                         {"agree_terms_conditions", 1},
                                                         {"deviceId", "device-2"}}));
        EXPECT_EQ(reg.calls, 1) << reg.error.ToString();
        Outcome login = CallAndWait(
            "login",
            JSON::Rec({{"login", email}, {"password", "segredo1"}, {"deviceId", "device-2"}}));
        EXPECT_EQ(login.calls, 1) << login.error.ToString();
        Server::SetToken(keep);
        return {login.value["id"].Str(), login.value["token"].Str(), login.value["user"].Clone()};
    }

    // The client now speaks for `account`.
    void Become(const Account& account) {
        Server::SetToken(account.token);
        Server::SetUser(account.user);
    }

    // `points` in `category` for the client's current user, as single-player
    // rounds of at most 300 sent to the server.
    void Earn(int category, int points) {
        JSONList list;
        while (points > 0) {
            const int score = points < 300 ? points : 300;
            list.push_back(JSON::Rec({{"type", "score"},
                                      {"datetime", 1'690'000'000'000LL + (++rounds_)},
                                      {"info", JSON::Rec({{"score", score},
                                                          {"total_corrects", 1},
                                                          {"total_answers", 1},
                                                          {"type", "SINGLE"},
                                                          {"categoryId", category}})}}));
            points -= score;
        }
        Outcome sent = CallAndWait(
            "userProgress",
            JSON::Rec({{"progressList", JSON(std::move(list))}, {"returnInfos", JSON::Null()}}));
        EXPECT_EQ(sent.calls, 1) << sent.error.ToString();
    }

    // Frames until no call is running or queued and the loading overlay is
    // closed (or a message box is open).
    // Then half a second more, for the overlay to fade and the buttons of a
    // screen just opened to unlock.
    bool Settle() {
        const bool settled = Pump([] {
            return (!Server::runningRequest() && Server::queuedRequests().empty() &&
                    !Global::isLoadScreenOpen()) ||
                   Msg::IsOpen();
        });
        driver->StepSeconds(0.5);
        return settled;
    }

    bool Tap(const std::string& path) {
        const bool tapped = driver->Tap(path);
        EXPECT_TRUE(tapped) << driver->GetLastError();
        return tapped && Settle();
    }

    static engine::GameObject* Find(const std::string& path) {
        return engine::ScreenDriver::Find(path);
    }
    static std::string TextOf(const std::string& path) {
        engine::GameObject* object = Find(path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<no " + path + ">";
    }
    static bool Active(const std::string& path) {
        engine::GameObject* object = Find(path);
        return object && object->IsActiveInHierarchy();
    }
    static bool IsCurrent(const std::string& name) {
        ScreenUI* top = ScreenUI::root().Get();
        ScreenUI* current = top ? top->currentScreen.Get() : nullptr;
        return current && current->GetName() == name && current->isOpen;
    }
    static bool IsOpen(const std::string& leagueScreen) {
        League* league = League::instance();
        if (!league) return false;
        const auto it = league->screens.find(leagueScreen);
        return it != league->screens.end() && it->second && it->second->isOpen;
    }

    // Draws the screen offscreen into the build folder and returns the pixels.
    engine::PixelBuffer Shot(const std::string& name) {
        driver->StepSeconds(0.4);
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(std::string(VORN_BINARY_DIR) + "/social_" + name + ".png");
        return target.ReadPixels();
    }
    // The pixel at the centre of the object at `path`.
    static engine::Rgba8 At(const engine::PixelBuffer& pixels, const std::string& path,
                            float dx = 0, float dy = 0) {
        const engine::Rect r = engine::ScreenDriver::GetWorldRect(*Find(path));
        const int x = static_cast<int>(r.x + r.width / 2 + dx);
        const int y = static_cast<int>(r.y + r.height / 2 + dy);
        return pixels.GetPixel(x, pixels.GetHeight() - 1 - y);
    }

    std::unique_ptr<engine::ScreenDriver> driver;

  private:
    int rounds_ = 0;
};

}  // namespace vorn::test
