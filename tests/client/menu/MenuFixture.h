/*
 * Sets up the menu's tests: SetUp builds one UI tree from the real scene files, signs a user up on
 * the in-process server and waits until the overlays are quiet. Tests then open the menu, tap by
 * path and read texts back. The helpers put "UI/" before the paths they are given, so callers
 * write them from the screen's name on. Whatever waits for the server goes through Settled, which
 * needs the loading screen closed beforehand. The screens live in static state, so TearDown has to
 * reset it between tests.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/app/AppTypes.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/menu/Menu.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "engine/platform/Config.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/text/PixelBuffer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/client/net/SessionFixture.h"
#include "tests/client/ui/UiTestSupport.h"

namespace vorn::test {

// The menu's real scenes (the menu, the contact form, the command box, the
// promotion, the pop-up) and the profile under a root "UI" with the static
// data, a stand-in "Home" and the overlays, against the in-process server
// with a signed-up user.
class MenuTest : public SessionTest {
  protected:
    void SetUp() override {
        // The base comes first: it provides the clock and the server used below.
        SessionTest::SetUp();
        engine::Config::Set("audio.backend", "silent");
        // Before BuildTree, because the scene files name component types that must be registered
        // when they are loaded.
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        BuildTree();
        SignUp("ana@example.com");
        Server::UpdateLocalValues();
        // Left open, the loading screen would cover the menu and make the first Settled wait for
        // it.
        Global::LoadScreen(false);
        driver->StepSeconds(0.5);
    }

    void TearDown() override {
        // Undone in the reverse order: the driver works on the base's clock, so it goes before the
        // base is torn down.
        driver.reset();
        vorn::uitest::ResetUiStatics();
        SessionTest::TearDown();
    }

    void BuildTree() {
        engine::Scene* scene = engine::World::CreateScene("Test");
        // The static data is in place before the screens are built, so that they can read the
        // level and item tables.
        scene->CreateObject("Content")->AddComponent<GameStaticData>();
        engine::GameObject* top = vorn::uitest::BuildUiRoot(
            scene,
            {"screens/Menu.json", "screens/Profile.json", "screens/Promotion.json",
             "screens/SendMessage.json", "screens/CommandScreen.json", "screens/PopupScreen.json",
             "ui/Msg.json", "ui/LoadingScreen.json", "ui/LockScreen.json"});
        engine::GameObject* home = top->CreateChild("Home");
        home->GetTransform()->SetAnchorMin({0, 0});
        home->GetTransform()->SetAnchorMax({1, 1});
        home->GetTransform()->SetSizeDelta({0, 0});
        home->AddComponent<engine::Canvas>();
        home->AddComponent<ScreenUI>();
        home->SetSiblingIndex(0);
        // Activated last, once "Home" is among the children, so that the screens come alive with
        // the tree complete.
        top->SetActive(true);
        OverlayScreens::Install();
    }

    void OpenMenu() {
        ScreenUI::OpenRootScreen("Menu");
        driver->StepFrames(2);
    }

    static Menu* Screen() { return Menu::instance().Get(); }
    // A name that is not in the table counts as closed. Looking it up with find does not add it,
    // as indexing a standard map would.
    static bool RootOpen(const std::string& name) {
        ScreenUI* top = ScreenUI::root().Get();
        auto it = top->screens.find(name);
        return it != top->screens.end() && it->second && it->second->isOpen;
    }
    // The same for the screens inside the menu, such as its list and its settings; without a menu
    // the answer is false.
    static bool ChildOpen(const std::string& name) {
        Menu* menu = Screen();
        if (!menu) return false;
        auto it = menu->screens.find(name);
        return it != menu->screens.end() && it->second && it->second->isOpen;
    }
    // A missing object fails the test with its path but returns null instead of stopping; an
    // object without the component returns null with no failure.
    template <class T>
    static T* At(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find("UI/" + path);
        EXPECT_NE(object, nullptr) << path;
        return object ? object->GetComponent<T>() : nullptr;
    }
    static std::string TextAt(const std::string& path) {
        auto* text = At<engine::Text>(path);
        return text ? text->GetText() : "(no text)";
    }
    static bool ActiveSelf(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find("UI/" + path);
        EXPECT_NE(object, nullptr) << path;
        return object && object->IsActiveSelf();
    }

    // Taps, then waits `after` seconds (past the buttons' shared lock).
    void Tap(const std::string& path, double after = 0.2) {
        EXPECT_TRUE(driver->Tap("UI/" + path)) << driver->GetLastError();
        driver->StepSeconds(after);
    }
    void SetField(const std::string& path, const std::string& text) {
        if (auto* field = At<engine::InputField>(path)) field->SetText(text);
        driver->StepFrames(1);
    }
    // Waits for the loading screen to close or for a message to open, then half a second for the
    // fades. It returns at once if no loading screen is up, so call it right after the tap that
    // starts the request.
    bool Settled() {
        const bool done = Pump([] { return !Global::isLoadScreenOpen() || Msg::IsOpen(); });
        driver->StepSeconds(0.5);
        return done;
    }
    void CloseMsg(bool yes = true) {
        Msg::CloseMsg(yes);
        driver->StepSeconds(0.5);
    }

    // Draws the current screen into a 720 x 1280 target, keeps it as a PNG in the build directory
    // and returns the pixels for tests that check colours. The two frames let pending changes take
    // effect first.
    engine::PixelBuffer Shot(const std::string& name) {
        driver->StepFrames(2);
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(std::string(VORN_BINARY_DIR) + "/" + name + ".png");
        return target.ReadPixels();
    }

    std::unique_ptr<engine::ScreenDriver> driver;
};

}  // namespace vorn::test
