// The scenes of start-up as the start-up code finds them: the splash, the
// terms pop-up and the sponsor screen inside the home screen. Each file
// checks clean and holds every object the code looks up by path; the pop-up
// opens over the home screen and keeps its touches; the splash loops and
// covers everything; and all of them are drawn offscreen for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/app/AppTypes.h"
#include "client/core/AudioManager.h"
#include "client/core/ExternalAssets.h"
#include "client/core/Fhelper.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/GlobalPictures.h"
#include "client/core/Msg.h"
#include "client/data/JSON.h"
#include "client/home/Home.h"
#include "client/net/Server.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/DragUI.h"
#include "client/ui/InputFocus.h"
#include "client/ui/LoadingScreen.h"
#include "client/ui/MsgScreen.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "engine/anim/AnimationClipLibrary.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimationState.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneCheck.h"
#include "engine/assets/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/text/PixelBuffer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/client/ui/UiTestSupport.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

constexpr const char* kPopup = "UI/PopupAgreeTermsConditions";

class StartupScenesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetAll();
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        BuildTree();
        Server::user() = JSON::Rec({{"name", "Ana Souza"}, {"level", 4}, {"score", 61250}});
        ScreenUI::OpenRootScreen("Home");
        driver->StepFrames(2);
    }

    void TearDown() override {
        driver.reset();
        ResetAll();
        EngineTest::TearDown();
    }

    static void ResetAll() { vorn::uitest::ResetUiStatics(); }

    // The root "UI" as the main scene builds it (the screens and overlays),
    // and the splash beside it, hidden until a test shows it.
    void BuildTree() {
        engine::Scene* scene = engine::World::CreateScene("Test");
        scene->CreateObject("Content")->AddComponent<GameStaticData>();
        engine::GameObject* top = vorn::uitest::BuildUiRoot(
            scene,
            {"screens/Home.json", "screens/Header.json", "screens/PopupAgreeTermsConditions.json",
             "ui/Msg.json", "ui/LoadingScreen.json", "ui/LockScreen.json"});
        // The splash is a top object of its own, like the main scene has it.
        splash =
            engine::SceneLoader::Instantiate(engine::Assets::GetScene("ui/Splash.json"), scene);
        ASSERT_NE(splash, nullptr);
        splash->GetTransform()->SetRootRect({720, 1280}, 1.f);
        splash->SetActive(false);
        top->SetActive(true);
        OverlayScreens::Install();
    }

    static ScreenUI* Screen(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        return object ? object->GetComponent<ScreenUI>() : nullptr;
    }
    static bool ScreenOpen(const std::string& path) {
        ScreenUI* screen = Screen(path);
        return screen && screen->isOpen && screen->GetCanvas()->IsEnabled();
    }
    // A button's click replaced by a counter, as the start-up code binds it.
    static void Count(const std::string& path, int& count) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<ButtonUI>()->SetClick([&count] { ++count; });
    }
    void Tap(const std::string& path) {
        EXPECT_TRUE(driver->Tap(path)) << driver->GetLastError();
        driver->StepSeconds(0.2);
    }

    static engine::PixelBuffer Draw(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        const std::filesystem::path dir =
            std::filesystem::path(VORN_BINARY_DIR) / "shots" / "startup";
        std::filesystem::create_directories(dir);
        target.SavePng((dir / (name + ".png")).string());
        return target.ReadPixels();
    }
    // A pixel of the object's own colour: mid-height, clear of its label
    // and of its rounded corners.
    static engine::Rgba8 Inside(const engine::PixelBuffer& pixels, const std::string& path) {
        const auto rect = engine::ScreenDriver::GetWorldRect(path);
        EXPECT_TRUE(rect) << path;
        const int x = rect ? static_cast<int>(rect->x + 14) : 0;
        const int y = rect ? static_cast<int>(rect->y + rect->height / 2) : 0;
        return pixels.GetPixel(x, pixels.GetHeight() - 1 - y);
    }

    std::unique_ptr<engine::ScreenDriver> driver;
    engine::GameObject* splash = nullptr;
};

TEST_F(StartupScenesTest, TheScenesCheckClean) {
    for (const char* file :
         {"ui/Splash.json", "screens/Home.json", "screens/SponsorIntroScreen.json",
          "screens/PopupAgreeTermsConditions.json"}) {
        SCOPED_TRACE(file);
        const engine::SceneIssues issues = engine::SceneCheck::Run(file);
        for (const auto& issue : issues.GetAll()) ADD_FAILURE() << issue.ToString();
    }
    // Building the tree wired every path the home screen reads.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(StartupScenesTest, EveryObjectTheStartUpCodeLooksUpIsThere) {
    enum Kind { Button, Raw, TextKind, ImageKind };
    struct Case {
        std::string path;
        Kind kind;
    };
    const std::string home = "UI/Home/";
    const std::string intro = home + "SponsorIntroScreen/";
    const std::vector<Case> cases = {
        {std::string(kPopup) + "/box/linkFile", Button},
        {std::string(kPopup) + "/box/btYes", Button},
        {std::string(kPopup) + "/box/btNo", Button},
        {intro + "boxSponsorIntro", Raw},
        {intro + "boxSponsorIntro/text", TextKind},
        {home + "userBar/thumb", Raw},
        {home + "userBar/thumb/emblema", ImageKind},
        {home + "userBar/namePlayer", TextKind},
        {home + "userBar/nivelPlayer", TextKind},
        {home + "pageButtons/btPage1", Button},
        {home + "pageButtons/btPage2", Button},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::GameObject* object = engine::ScreenDriver::Find(c.path);
        ASSERT_NE(object, nullptr);
        switch (c.kind) {
            case Button:
                EXPECT_NE(object->GetComponent<ButtonUI>(), nullptr);
                break;
            case Raw:
                EXPECT_NE(object->GetComponent<engine::RawImage>(), nullptr);
                break;
            case TextKind:
                EXPECT_NE(object->GetComponent<engine::Text>(), nullptr);
                break;
            case ImageKind:
                EXPECT_NE(object->GetComponent<engine::Image>(), nullptr);
                break;
        }
    }
    // Both pop-ups open over the home screen, never instead of it.
    for (const std::string& path : {std::string(kPopup), home + "SponsorIntroScreen"}) {
        ScreenUI* screen = Screen(path);
        ASSERT_NE(screen, nullptr) << path;
        EXPECT_TRUE(screen->isPartial) << path;
    }
    EXPECT_EQ(Home::instance()->screens.count(Home::SPONSOR_INTRO_SCREEN), 1u);

    // The splash has its clip, and its own canvas above every screen and overlay.
    auto* player = splash->GetComponent<engine::AnimationPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->HasClip("SplashLoadAnim"));
    auto* canvas = splash->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->IsOverrideSorting());
    for (const char* other : {"UI/Msg", "UI/LoadingScreen", "UI/LockScreen", kPopup}) {
        const auto* c = engine::ScreenDriver::Find(other)->GetComponent<engine::Canvas>();
        EXPECT_GT(canvas->GetSortingOrder(), c->GetSortingOrder()) << other;
    }
}

TEST_F(StartupScenesTest, TheTermsPopUpOpensOverHomeAndKeepsItsTouches) {
    int links = 0, yes = 0, no = 0, plays = 0;
    Count(std::string(kPopup) + "/box/linkFile", links);
    Count(std::string(kPopup) + "/box/btYes", yes);
    Count(std::string(kPopup) + "/box/btNo", no);
    Count("UI/Home/pageButtons/btPage1", plays);

    ScreenUI::OpenRootScreen("PopupAgreeTermsConditions");
    driver->StepFrames(1);
    EXPECT_TRUE(ScreenOpen(kPopup));
    EXPECT_TRUE(ScreenOpen("UI/Home"));
    EXPECT_EQ(ScreenUI::root()->currentScreen.Get(), Home::instance());

    // The home screen's button under the veil gets nothing.
    EXPECT_FALSE(driver->Tap("UI/Home/pageButtons/btPage1"));
    driver->StepSeconds(0.2);
    EXPECT_EQ(plays, 0);
    Tap(std::string(kPopup) + "/box/linkFile");
    Tap(std::string(kPopup) + "/box/btNo");
    Tap(std::string(kPopup) + "/box/btYes");
    EXPECT_EQ(links, 1);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 1);

    // Refusing shows an alert, which must come above the pop-up.
    Msg::Alert("", "É necessário aceitar a política de privacidade e termos de uso para continuar");
    driver->StepSeconds(0.5);
    Tap("UI/Msg/boxMsg/btYes");
    driver->StepSeconds(0.5);
    EXPECT_FALSE(Msg::IsOpen());
    EXPECT_TRUE(ScreenOpen(kPopup));
    EXPECT_EQ(yes, 1);

    ScreenUI::CloseRootScreen("PopupAgreeTermsConditions");
    driver->StepFrames(1);
    Tap("UI/Home/pageButtons/btPage1");
    EXPECT_EQ(plays, 1);
}

TEST_F(StartupScenesTest, TheSplashLoopsItsClipAndCoversEverything) {
    int plays = 0;
    Count("UI/Home/pageButtons/btPage1", plays);
    splash->SetActive(true);
    driver->StepFrames(1);
    auto* player = splash->GetComponent<engine::AnimationPlayer>();
    ASSERT_TRUE(player->IsPlaying("SplashLoadAnim"));
    const float length = player->GetClip("SplashLoadAnim")->GetLength();
    EXPECT_GE(length, 1.5f);
    EXPECT_LE(length, 3.f);

    // The dots take turns: at any moment they are not all alike, and each
    // grows and shrinks again within the loop.
    engine::RectTransform* dot0 =
        engine::ScreenDriver::Find("LoadingAnim/dots/dot0")->GetTransform();
    engine::RectTransform* dot2 =
        engine::ScreenDriver::Find("LoadingAnim/dots/dot2")->GetTransform();
    float smallest = 10.f, largest = 0.f;
    for (float t = 0.f; t < length; t += 0.05f) {
        player->SampleAt("SplashLoadAnim", t);
        smallest = std::min(smallest, dot0->GetLocalScale().x);
        largest = std::max(largest, dot0->GetLocalScale().x);
    }
    EXPECT_GT(largest - smallest, 0.2f);
    player->SampleAt("SplashLoadAnim", 0.3f);
    EXPECT_NE(dot0->GetLocalScale().x, dot2->GetLocalScale().x);
    // A loop ends where it began, so start-up may take as long as it needs.
    player->SampleAt("SplashLoadAnim", 0.f);
    const float atStart = dot0->GetLocalScale().x;
    player->SampleAt("SplashLoadAnim", length - 0.0001f);
    EXPECT_NEAR(dot0->GetLocalScale().x, atStart, 0.01f);

    // Past its length it plays on: start-up may take longer than one loop.
    driver->StepSeconds(2.5);
    EXPECT_TRUE(player->IsPlaying("SplashLoadAnim"));

    EXPECT_FALSE(driver->Tap("UI/Home/pageButtons/btPage1"));
    driver->StepSeconds(0.2);
    EXPECT_EQ(plays, 0);
    splash->SetActive(false);
    driver->StepFrames(1);
    Tap("UI/Home/pageButtons/btPage1");
    EXPECT_EQ(plays, 1);
}

// The pictures go to shots/startup in the build folder for a look.
TEST_F(StartupScenesTest, TheStartUpScenesDrawOffscreen) {
    const engine::PixelBuffer homeAlone = Draw("home");
    // The white header, the primary user bar under it, the light page and
    // its light page buttons.
    const engine::Rgba8 header = homeAlone.GetPixel(20, 20);
    EXPECT_GT(header.r + header.g + header.b, 3 * 240);
    const engine::Rgba8 bar = homeAlone.GetPixel(360, 180);
    EXPECT_LT(bar.r, 120);
    EXPECT_GT(bar.b, 200);
    const engine::Rgba8 page = homeAlone.GetPixel(20, 1100);
    EXPECT_GT(page.r, 220);
    const engine::Rgba8 button = Inside(homeAlone, "UI/Home/pageButtons/btPage1");
    EXPECT_GT(button.r, 220);

    ScreenUI::OpenRootScreen("PopupAgreeTermsConditions");
    driver->StepFrames(2);
    const engine::PixelBuffer withPopup = Draw("home_terms");
    // The veil darkens the page; the card stays white.
    EXPECT_LT(withPopup.GetPixel(20, 1100).r, page.r - 80);
    const auto box = engine::ScreenDriver::GetWorldRect(std::string(kPopup) + "/box");
    ASSERT_TRUE(box);
    const engine::Rgba8 card =
        withPopup.GetPixel(static_cast<int>(box->x + 30),
                           withPopup.GetHeight() - 1 - static_cast<int>(box->y + box->height / 2));
    EXPECT_GT(card.r, 240);
    EXPECT_GT(card.g, 240);
    EXPECT_GT(Inside(withPopup, std::string(kPopup) + "/box/btYes").b, 200);
    ScreenUI::CloseRootScreen("PopupAgreeTermsConditions");

    // A sponsor introduction halfway through: its picture in the middle.
    const std::string introBox = "UI/Home/SponsorIntroScreen/boxSponsorIntro";
    Home::instance()->OpenScreen(Home::SPONSOR_INTRO_SCREEN);
    engine::GameObject* boxObject = engine::ScreenDriver::Find(introBox);
    boxObject->GetComponent<engine::RawImage>()->SetTexture(
        engine::Assets::GetTexture("defaults/default_quiz"));
    boxObject->FindChild("text")->GetComponent<engine::Text>()->SetText("Patrocinador do Vorn");
    engine::RectTransform* boxRect = boxObject->GetTransform();
    boxRect->SetAnchoredPosition({0, boxRect->GetAnchoredPosition().y});
    driver->StepFrames(1);
    const engine::PixelBuffer sponsor = Draw("home_sponsor");
    EXPECT_LT(sponsor.GetPixel(20, 1100).r, page.r - 80);
    const engine::Rgba8 picture = Inside(sponsor, introBox);
    EXPECT_GT(picture.r + picture.g + picture.b, 3 * 120);
    Home::instance()->CloseScreen(Home::SPONSOR_INTRO_SCREEN);

    splash->SetActive(true);
    driver->StepSeconds(0.5);
    const engine::PixelBuffer splashPicture = Draw("splash");
    // The brand colour over everything, the home screen's bar included.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{20, 20}, {700, 1260}, {360, 1100}}) {
        const engine::Rgba8 p = splashPicture.GetPixel(x, y);
        EXPECT_LT(p.r, 120) << x << "," << y;
        EXPECT_GT(p.b, 200) << x << "," << y;
    }
    // The logo's white letters in the middle.
    bool white = false;
    const auto logo = engine::ScreenDriver::GetWorldRect("LoadingAnim/Logo");
    ASSERT_TRUE(logo);
    const int row = splashPicture.GetHeight() - 1 - static_cast<int>(logo->y + logo->height / 2);
    for (int x = static_cast<int>(logo->x); x < static_cast<int>(logo->x + logo->width); ++x) {
        const engine::Rgba8 p = splashPicture.GetPixel(x, row);
        white |= p.r > 240 && p.g > 240 && p.b > 240;
    }
    EXPECT_TRUE(white);
}

}  // namespace
}  // namespace vorn::test
