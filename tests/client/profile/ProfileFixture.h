/*
 * Drives the profile scene as a user would, on top of a session with an in-process server. SetUp
 * signs a user up and lets the overlay fade; a test then sets server values, opens the profile,
 * taps or types by path, and reads back texts, open flags or pixels. Paths are relative to
 * "UI/Profile/". Actions step the driver's clock before returning, so a check that follows sees
 * their effect. An action that starts a server call also needs Settled before its result is read.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "client/app/AppTypes.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/ImageGallery.h"
#include "client/core/Msg.h"
#include "client/profile/Profile.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "client/ui/ScrollUI.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Config.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/text/PixelBuffer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/client/net/SessionFixture.h"
#include "tests/client/ui/UiTestSupport.h"

namespace vorn::test {

// A gallery that answers with the picture it was given (or none), counting asks.
class FakeGallery final : public ImageGallery {
  public:
    // The gallery keeps only the pointer to the counter, so the test's integer has to live as long
    // as taps can reach OpenImage.
    FakeGallery(TexturePtr picture, std::string jpeg, int* asks)
        : picture_(std::move(picture)), jpeg_(std::move(jpeg)), asks_(asks) {}
    // The callback runs before OpenImage returns, so a test can check the chosen picture right
    // after the tap, with no waiting.
    void OpenImage(int w, int h, Callback cbip) override {
        ++*asks_;
        lastWidth = w;
        lastHeight = h;
        cbip(picture_, jpeg_);
    }
    // Static because the test hands the gallery over when installing it and keeps no pointer to
    // ask for the size. The values stay from one test to the next until another ask overwrites
    // them.
    inline static int lastWidth = 0;
    inline static int lastHeight = 0;

  private:
    TexturePtr picture_;
    std::string jpeg_;
    int* asks_;
};

// The real profile scene under a root "UI" with the static data, stand-in
// "Home" and "Menu" screens and the overlays, against the in-process server
// with a signed-up user.
class ProfileTest : public SessionTest {
  protected:
    // The order matters: the base supplies the clock the driver is built on, and the tree stands
    // before the sign-up and the overlay call that follow it.
    void SetUp() override {
        SessionTest::SetUp();
        engine::Config::Set("audio.backend", "silent");
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        BuildTree();
        SignUp("ana@example.com");
        // What the start after a session does first: the working copies.
        Server::UpdateLocalValues();
        Global::LoadScreen(false);
        // The overlay's fade ends before the first tap.
        driver->StepSeconds(0.5);
    }

    // Undoes SetUp backwards: the driver, built on the base fixture's clock, goes first and the
    // session last.
    void TearDown() override {
        driver.reset();
        vorn::uitest::ResetUiStatics();
        SessionTest::TearDown();
    }

    void BuildTree() {
        engine::Scene* scene = engine::World::CreateScene("Test");
        scene->CreateObject("Content")->AddComponent<GameStaticData>();
        engine::GameObject* top = vorn::uitest::BuildUiRoot(
            scene,
            {"screens/Profile.json", "ui/Msg.json", "ui/LoadingScreen.json", "ui/LockScreen.json"});
        for (const char* name : {"Home", "Menu"}) {
            engine::GameObject* standIn = top->CreateChild(name);
            standIn->GetTransform()->SetAnchorMin({0, 0});
            standIn->GetTransform()->SetAnchorMax({1, 1});
            standIn->GetTransform()->SetSizeDelta({0, 0});
            standIn->AddComponent<engine::Canvas>();
            standIn->AddComponent<ScreenUI>();
            standIn->SetSiblingIndex(0);
        }
        top->SetActive(true);
        OverlayScreens::Install();
    }

    // The way back is set before the screen opens. Each call sets it anew, so a plain call after
    // one with "Menu" leads to "Home" again.
    void OpenProfile(const std::string& back = "Home") {
        Profile::SetBackScreen(back);
        ScreenUI::OpenRootScreen("Profile");
        driver->StepFrames(2);
    }

    static Profile* Screen() { return Profile::instance().Get(); }
    // Looks the name up with find, so asking for an unknown child gives null and adds no entry to
    // the map.
    static ScreenUI* Child(const std::string& name) {
        Profile* profile = Screen();
        if (!profile) return nullptr;
        auto it = profile->screens.find(name);
        return it == profile->screens.end() ? nullptr : it->second.Get();
    }
    static bool ChildOpen(const std::string& name) {
        ScreenUI* child = Child(name);
        return child && child->isOpen;
    }
    static bool RootOpen(const std::string& name) {
        ScreenUI* top = ScreenUI::root().Get();
        auto it = top->screens.find(name);
        return it != top->screens.end() && it->second && it->second->isOpen;
    }
    // A missing object is recorded as a failure and the test goes on, so callers get null and must
    // be ready for it.
    template <class T>
    static T* At(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find("UI/Profile/" + path);
        EXPECT_NE(object, nullptr) << path;
        return object ? object->GetComponent<T>() : nullptr;
    }
    // The placeholder text makes the caller's comparison fail with a readable value where a null
    // pointer would crash.
    static std::string TextAt(const std::string& path) {
        auto* text = At<engine::Text>(path);
        return text ? text->GetText() : "(no text)";
    }
    // Unlike At, this records no failure for a missing object; it just returns what Find gives.
    static engine::GameObject* Object(const std::string& path) {
        return engine::ScreenDriver::Find("UI/Profile/" + path);
    }

    void Tap(const std::string& path) {
        EXPECT_TRUE(driver->Tap("UI/Profile/" + path)) << driver->GetLastError();
        driver->StepSeconds(0.2);
    }
    // Goes through the driver's typing, so the birth-date mask is exercised. SetField puts the
    // finished text straight into the field.
    void Type(const std::string& path, const std::string& text) {
        EXPECT_TRUE(driver->Type("UI/Profile/" + path, text)) << driver->GetLastError();
        driver->StepFrames(2);
    }
    void SetField(const std::string& path, const std::string& text) {
        if (auto* field = At<engine::InputField>(path)) field->SetText(text);
        driver->StepFrames(1);
    }
    // Waits for the loading overlay to go and a message (if any) to show.
    bool Settled() {
        // Either event ends the wait, so true does not mean success: the caller still has to look
        // at Msg::IsOpen to tell a refusal from a completed call.
        const bool done = Pump([] { return !Global::isLoadScreenOpen() || Msg::IsOpen(); });
        // The overlay's fade ends before the next tap.
        driver->StepSeconds(0.5);
        return done;
    }
    // The card scrolled to its end, where "VER TODAS" is.
    void ScrollCardToEnd() {
        if (auto* scroll = At<ScrollUI>("ScrollUI")) scroll->SetScrollNormalized(1);
        driver->StepFrames(2);
    }
    void CloseMsg() {
        Msg::CloseMsg(true);
        driver->StepSeconds(0.5);
    }

    // The frame as a PNG under the build folder; the pixels for checks.
    engine::PixelBuffer Shot(const std::string& name) {
        driver->StepFrames(2);
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(std::string(VORN_BINARY_DIR) + "/" + name + ".png");
        return target.ReadPixels();
    }
    // The offsets count from the corner of the object's world rectangle. Take the shot and sample
    // it without stepping frames between, since the rectangle is read now and the pixels were read
    // then.
    static engine::Rgba8 PixelAt(const engine::PixelBuffer& pixels, const std::string& path,
                                 float dx, float dy) {
        const auto rect = engine::ScreenDriver::GetWorldRect("UI/Profile/" + path);
        EXPECT_TRUE(rect) << path;
        const int x = rect ? static_cast<int>(rect->x + dx) : 0;
        const int y = rect ? static_cast<int>(rect->y + dy) : 0;
        // World y grows upwards while pixel rows count from the top, so the row is flipped: in a
        // picture 1280 high, y 0 is row 1279.
        return pixels.GetPixel(x, pixels.GetHeight() - 1 - y);
    }

    std::unique_ptr<engine::ScreenDriver> driver;
};

}  // namespace vorn::test
