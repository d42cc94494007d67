/*
 * Builds the dashboard scene beside the in-process server and lets a test drive it by object
 * paths. Account creates users, and OpenWith opens the dashboard and pumps frames until the
 * overview is up or a message appears. From there Tap and TapAndWait move between screens, while
 * Text, Shown and Alpha read them; Draw and Pixel check the rendered picture. The screen driver is
 * built on the session fixture's clock, so both step the same time and the driver must go first in
 * tear-down.
 */
#pragma once

// The dashboard's real scene, the overlays it uses and the in-process
// server, with Ana signed in; helpers to read, tap and draw its screens.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/app/AppTypes.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/dashboard/Dashboard.h"
#include "client/net/Server.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "engine/platform/Config.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/text/PixelBuffer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "tests/client/net/SessionFixture.h"
#include "tests/client/ui/UiTestSupport.h"

namespace vorn::test {

// The prefixes end in a slash because P adds none: P(kOverview, "msgEmpty") gives
// "UI/Dashboard/overviewScreen/msgEmpty".
inline constexpr const char* kOverview = "UI/Dashboard/overviewScreen/";
inline constexpr const char* kQuestion = "UI/Dashboard/questionScreen/";
inline constexpr const char* kParticipant = "UI/Dashboard/participantScreen/";

inline std::string P(const char* screen, const std::string& rest) {
    return std::string(screen) + rest;
}

class DashboardFixture : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        engine::Config::Set("audio.backend", "silent");
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        engine::Scene* scene = engine::World::CreateScene("Test");
        // The default pictures.
        scene->CreateObject("Content")->AddComponent<GameStaticData>();
        engine::GameObject* top =
            vorn::uitest::BuildUiRoot(scene, {"screens/Dashboard.json", "ui/Msg.json",
                                              "ui/LoadingScreen.json", "ui/LockScreen.json"});
        top->SetActive(true);
        OverlayScreens::Install();
        driver->StepFrames(2);
        // Keeps Ana's token for later. Tests pass it to Server::SetToken whenever another user has
        // been signed in since.
        ana = Account("ana@example.com", "Ana");
    }

    void TearDown() override {
        driver.reset();
        vorn::uitest::ResetUiStatics();
        SessionTest::TearDown();
    }

    // Registers and signs in; returns the session token.
    std::string Account(const std::string& email, const std::string& name) {
        Outcome reg = CallAndWait("register", JSON::Rec({{"email", email},
                                                         {"name", name},
                                                         {"password", "segredo1"},
                                                         {"agree_terms_conditions", 1},
                                                         {"deviceId", "device-1"}}));
        // EXPECT and not ASSERT, since GoogleTest's ASSERT macros need a function that returns
        // void.
        EXPECT_EQ(reg.calls, 1) << reg.error.ToString();
        Outcome login = CallAndWait(
            "login",
            JSON::Rec({{"login", email}, {"password", "segredo1"}, {"deviceId", "device-1"}}));
        EXPECT_EQ(login.calls, 1) << login.error.ToString();
        // Keyed by display name, so a second account with the same name would replace the first
        // one's id.
        ids[name] = login.value["id"].Str();
        return login.value["token"].Str();
    }

    // Opens the dashboard by `open` and waits for its overview.
    void OpenWith(const std::function<void()>& open) {
        open();
        // The overview may be up already, from the dashboard before.
        ASSERT_TRUE(Pump([&] {
            return (ChildOpen("overviewScreen") && !Global::isLoadScreenOpen()) || Msg::IsOpen();
        }));
        // The wait also ends on a message, so a refused dashboard fails here with its text and not
        // by running out of time.
        ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
        driver->StepFrames(2);
    }

    // False when there is no dashboard, when it is closed, when the name is unknown or when the
    // screen's object is null. The order matters, as each test guards the next access.
    static bool ChildOpen(const char* name) {
        Dashboard* d = Dashboard::instance();
        if (!d || !d->isOpen) return false;
        auto it = d->screens.find(name);
        return it != d->screens.end() && it->second.Get() && it->second->isOpen;
    }
    // Does not look at visibility, so folded or hidden texts can be read too. A missing object
    // gives a marker with its path, which then shows up in the failed comparison.
    static std::string Text(const std::string& path) {
        engine::GameObject* o = engine::ScreenDriver::Find(path);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->GetText() : "<none: " + path + ">";
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* o = engine::ScreenDriver::Find(path);
        return o && o->IsActiveInHierarchy();
    }
    // -1 lies outside the range of an alpha, so a missing object cannot match an expected 1 or
    // 0.3.
    static float Alpha(const std::string& path) {
        engine::GameObject* o = engine::ScreenDriver::Find(path);
        auto* g = o ? o->GetComponent<engine::Graphic>() : nullptr;
        return g ? g->GetColor().a : -1.f;
    }
    void Tap(const std::string& path) {
        EXPECT_TRUE(driver->Tap(path)) << driver->GetLastError();
        driver->StepSeconds(0.2);
    }
    // Taps and waits for the server's answer to reach the screen `child`.
    void TapAndWait(const std::string& path, const char* child) {
        Tap(path);
        EXPECT_TRUE(Pump([&] { return ChildOpen(child) && !Global::isLoadScreenOpen(); })) << path;
        // The loading veil fades out.
        driver->StepSeconds(1.0, 30);
    }
    engine::PixelBuffer Draw(const std::string& name) {
        // Lets changes made since the last frame reach the picture.
        driver->StepFrames(1);
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(std::string(VORN_BINARY_DIR) + "/" + name + ".png");
        return target.ReadPixels();
    }
    // `fx` and `fy` are shares of the object's rectangle measured from its lower left corner, so
    // fy 0.15 is near the bottom edge.
    static engine::Rgba8 Pixel(const engine::PixelBuffer& pixels, const std::string& path,
                               float fx = 0.5f, float fy = 0.5f) {
        const auto rect = engine::ScreenDriver::GetWorldRect(path);
        EXPECT_TRUE(rect) << path;
        const int x = rect ? static_cast<int>(rect->x + rect->width * fx) : 0;
        const int y = rect ? static_cast<int>(rect->y + rect->height * fy) : 0;
        // World y grows upwards and pixel rows grow downwards: with 1280 rows, y 0 is row 1279. A
        // missing object has already failed above and reads the bottom left pixel.
        return pixels.GetPixel(x, pixels.GetHeight() - 1 - y);
    }

    std::unique_ptr<engine::ScreenDriver> driver;
    // Ana's session token, not her id.
    std::string ana;
    // Display name to user id, as text; filled by Account.
    std::map<std::string, std::string> ids;
};

}  // namespace vorn::test
