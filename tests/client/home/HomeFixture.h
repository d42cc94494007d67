/*
 * Builds the home screen's object tree for a test and drives it with taps and simulated time, with
 * no window. SetUp clears the static state of the interface, loads data and screens and runs one
 * frame; a test then calls OpenHome, acts through Tap and reads the result through the static
 * helpers. Those helpers look into Home, ScreenUI and the scene on each call and keep nothing.
 * Catalogue, sponsors and journeys live in statics of Server, so a test that changes them must do
 * so before OpenHome, which fills the page from them.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/app/AppTypes.h"
#include "client/core/GameStaticData.h"
#include "client/data/JSON.h"
#include "client/home/Categories.h"
#include "client/home/Home.h"
#include "client/net/Server.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/text/PixelBuffer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "tests/client/ui/UiTestSupport.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {

// The home screen under a root "UI" as the main scene holds it: the static
// data, the header, the public journey list, the lobby, the tutorial and the
// overlays; a signed-in user and the default catalogue. No server.
class HomeTest : public EngineTest {
  protected:
    // The order matters: statics left by an earlier test go first, the app's types are registered
    // before the screens that may name them are built, and the driver takes the base class's
    // clock.
    void SetUp() override {
        EngineTest::SetUp();
        vorn::uitest::ResetUiStatics();
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        Server::SetCategories(JSON::Parse(GameStaticData::defaultCategoriesJSONstring));
        Server::user() = JSON::Rec({{"name", "Ana Souza"}, {"level", 3}});
        engine::Scene* scene = engine::World::CreateScene("Test");
        scene->CreateObject("Content")->AddComponent<GameStaticData>();
        engine::GameObject* top = vorn::uitest::BuildUiRoot(
            scene,
            {"screens/Home.json", "screens/Lobby.json", "screens/SelectPublicJourneyScreen.json",
             "screens/Tutorial.json", "screens/Header.json", "ui/Msg.json", "ui/LoadingScreen.json",
             "ui/LockScreen.json"});
        top->SetActive(true);
        OverlayScreens::Install();
        driver->StepFrames(1);
    }

    // The driver goes before the base class is torn down, because it was built on that class's
    // clock.
    void TearDown() override {
        driver.reset();
        vorn::uitest::ResetUiStatics();
        EngineTest::TearDown();
    }

    // Fills the grid before opening the screen, and may be called again in one test to show
    // changed data.
    void OpenHome() {
        Categories::FillCategoriesList();
        ScreenUI::OpenRootScreen("Home");
        driver->StepSeconds(0.5);
    }

    static Home* TheHome() { return Home::instance(); }
    // Null when Home has no screen of that name, so StepOpen reports an unknown step as closed.
    static ScreenUI* Step(const char* name) {
        const auto it = TheHome()->screens.find(name);
        return it == TheHome()->screens.end() ? nullptr : it->second.Get();
    }
    static bool StepOpen(const char* name) {
        ScreenUI* screen = Step(name);
        return screen && screen->isOpen;
    }
    static ScreenUI* Current() {
        ScreenUI* root = ScreenUI::root().Get();
        return root ? root->currentScreen.Get() : nullptr;
    }
    static std::string CurrentName() {
        ScreenUI* current = Current();
        return current ? current->GetName() : "";
    }
    // A missing object or text gives a marker with the path, which a failed comparison then
    // prints.
    static std::string TextAt(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "(no text at " + path + ")";
    }

    // A tap that fails is reported but does not stop the test. The 0.3 seconds let the screen
    // react before the next check.
    void Tap(const std::string& path) {
        EXPECT_TRUE(driver->Tap(path)) << driver->GetLastError();
        driver->StepSeconds(0.3);
    }

    // Draws the frame into build/shots/home/NAME.png and returns it.
    static engine::PixelBuffer Shot(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        const std::filesystem::path dir = std::filesystem::path(VORN_BINARY_DIR) / "shots" / "home";
        std::filesystem::create_directories(dir);
        target.SavePng((dir / (name + ".png")).string());
        return target.ReadPixels();
    }
    // The pixel at a point given from the top-left corner.
    static engine::Rgba8 At(const engine::PixelBuffer& pixels, int x, int yFromTop) {
        return pixels.GetPixel(x, yFromTop);
    }

    std::unique_ptr<engine::ScreenDriver> driver;
};

}  // namespace vorn::test
