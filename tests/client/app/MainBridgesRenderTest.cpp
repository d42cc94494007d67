// The bridges on the real first scene, drawn offscreen for looking at: the
// log-in screen offering the social sign-ins, the message for a broken link
// and the dialog for typing a picture's path, which hands the picture to the
// caller of Main::OpenImage.

#include <optional>
#include <string>

#include "client/core/ImageGalleryDesktop.h"
#include "client/core/OAuthLoopback.h"
#include "engine/picture/Picture.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RectTransform.h"
#include "server/routes/TestIdentityRoute.h"
#include "tests/client/app/MainStartupFixture.h"

namespace vorn::mainstartup {
namespace {

// Points the addresses of all three providers at the test identity route, then brings the app to
// the log-in screen, so that each test starts there.
class MainBridgesTest : public MainStartupTest {
  protected:
    void SetUp() override {
        MainStartupTest::SetUp();
        for (const char* provider : {"google", "facebook", "apple"}) {
            const std::string prefix = std::string("signin.") + provider + ".";
            // Set before StartApp, so the settings are already there when the log-in screen first
            // decides which providers to offer.
            engine::Config::Set(prefix + "authURL",
                                base + server::TestIdentityRoute::kAuthorizePath);
            engine::Config::Set(prefix + "tokenURL", base + server::TestIdentityRoute::kTokenPath);
            engine::Config::Set(prefix + "clientId", server::TestIdentityRoute::kClientId);
        }
        StartApp();
        ASSERT_TRUE(Pump([] { return IsCurrent("Login"); }));
        driver->StepSeconds(0.5);
    }

    // Draws the current screen at 720 by 1280 and saves it as a PNG in the build folder for a
    // person to look at. The tests here ignore the returned pixels, so a change in looks alone
    // fails none of them.
    engine::PixelBuffer Draw(const std::string& name) {
        // The phone's frame, as the window gives it to the root.
        engine::ScreenDriver::Find("UI")->GetTransform()->SetRootRect({720, 1280}, 1.f);
        // Runs a frame between the new root size and the drawing, so the screen has a chance to
        // take that size on.
        driver->StepFrames(1);
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(std::string(VORN_BINARY_DIR) + "/" + name + ".png");
        return target.ReadPixels();
    }
};

TEST_F(MainBridgesTest, TheLogInScreenOffersGoogleAndFacebookWhenTheyHaveSettings) {
    EXPECT_TRUE(Shown("UI/Login/areaLogin/social/btLoginGoogle"));
    EXPECT_TRUE(Shown("UI/Login/areaLogin/social/btLoginFace"));
    EXPECT_FALSE(Shown("UI/Login/areaLogin/social/btLoginApple")) << "hidden on this platform";
    Draw("bridges_signin_choice");

    // A provider without its client id is not offered.
    engine::Config::Set("signin.facebook.clientId", "");
    // The setting changed after the screen was opened, so the screen is opened again to make its
    // choice anew.
    ScreenUI::OpenRootScreen("Login");
    driver->StepSeconds(0.2);
    EXPECT_TRUE(Shown("UI/Login/areaLogin/social/btLoginGoogle"));
    EXPECT_FALSE(Shown("UI/Login/areaLogin/social/btLoginFace"));
}

TEST_F(MainBridgesTest, ABrokenLinkShowsItsMessage) {
    // The link names a quiz but carries no pin, which is what makes it invalid.
    Main::Instance_LinkActivated("vorn://share?type=quiz");
    driver->StepSeconds(0.5);
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), Main::INVALID_LINK_MESSAGE);
    Draw("bridges_bad_link");
}

TEST_F(MainBridgesTest, TheTypedPathDialogHandsThePictureOverOrCancels) {
    ImageGallery::Install(std::make_unique<ImageGalleryDesktop>(&Main::AskImagePath));
    // The picture is 320 by 240 while the caller asks for 96 by 96, so the width checks below fail
    // if it comes back unscaled.
    engine::Picture picture(320, 240, {40, 160, 90, 255});
    const std::string path = (root / "foto.png").string();
    ASSERT_TRUE(picture.SavePng(path));

    // These outlive `open` because the callback runs later, when a button of the dialog is tapped.
    // The counter tells a callback that never ran from one that delivered no picture.
    int calls = 0;
    ImageGallery::TexturePtr got;
    std::string jpeg;
    auto open = [&] {
        Main::OpenImage(96, 96, [&](ImageGallery::TexturePtr p, std::string bytes) {
            ++calls;
            got = p;
            jpeg = bytes;
        });
        driver->StepSeconds(0.3);
    };
    open();
    ASSERT_TRUE(Shown("UI/PopupImagePath/box/pathField"));
    ASSERT_TRUE(driver->Type("UI/PopupImagePath/box/pathField", path)) << driver->GetLastError();
    driver->StepSeconds(0.2);
    Draw("bridges_image_path");
    Tap("UI/PopupImagePath/box/btYes");
    ASSERT_EQ(calls, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetWidth(), 96);
    EXPECT_EQ(engine::Picture::Decode(jpeg).GetWidth(), 96);
    EXPECT_FALSE(Shown("UI/PopupImagePath/box"));
    EXPECT_TRUE(IsCurrent("Login")) << "the dialog never replaced the screen under it";

    // `got` and `jpeg` still hold the first picture here, so finding them empty at the end proves
    // that cancelling called back with empty values.
    open();
    Tap("UI/PopupImagePath/box/btYes");
    EXPECT_EQ(calls, 1) << "nothing typed: the dialog stays";
    EXPECT_TRUE(Shown("UI/PopupImagePath/box"));
    Tap("UI/PopupImagePath/box/btNo");
    ASSERT_EQ(calls, 2);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(jpeg, "");
    EXPECT_FALSE(Shown("UI/PopupImagePath/box"));
}

TEST_F(MainBridgesTest, TheBackKeyGivesUpASignInWaitingForTheBrowser) {
    // The user closed the browser without answering.
    OAuthLoopback::SetBrowser([](const std::string&) { return true; });
    // The browser function returns true but nothing ever answers, so the sign-in stays pending
    // until the back key ends it.
    Tap("UI/Login/areaLogin/social/btLoginGoogle");
    ASSERT_TRUE(OAuthLoopback::IsRunning());
    EXPECT_TRUE(Global::isLoadScreenOpen());
    driver->PressBack();
    driver->StepSeconds(0.5);
    EXPECT_FALSE(OAuthLoopback::IsRunning());
    EXPECT_FALSE(Global::isLoadScreenOpen()) << "the log-in screen is usable again";
    EXPECT_TRUE(IsCurrent("Login"));
    // Exactly one line: the cancelled sign-in must not be reported again by the frames that
    // follow.
    EXPECT_EQ(CountClientLog("GOOGLE OnAuthenticationFinished Canceled"), 1);
}

}  // namespace
}  // namespace vorn::mainstartup
