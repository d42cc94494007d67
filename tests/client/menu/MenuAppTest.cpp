// The menu in the app's real first scene against the in-process server: the
// start-up pop-up shown once across starts, the sound switch surviving a
// restart, and log-out from the settings ending on the log-in screen.

#include <gtest/gtest.h>

#include <string>

#include "client/data/PPrefs.h"
#include "client/menu/Menu.h"
#include "client/menu/PopupScreen.h"
#include "engine/audio/AudioListener.h"
#include "engine/ui/Text.h"
#include "tests/client/app/MainStartupFixture.h"

namespace vorn::mainstartup {
namespace {

// Runs the whole app from its start-up scene, signs a new user up and works the menu by taps, to
// check what has to outlive a restart and what has to end with the session. SignedInAtHome must
// come first in a test, and OpenSettings needs the home screen it ends on. Restart starts the app
// again on the same server address, so whatever still holds afterwards came from stored values.
const std::string kSwitches = "UI/Menu/ConfigScreen/PN_Buttons/";

class MenuAppTest : public MainStartupTest {
  protected:
    // An ASSERT that fails in here leaves just this helper; the calling test carries on with its
    // next line.
    void SignedInAtHome() {
        StartApp();
        ASSERT_TRUE(Pump([] { return IsCurrent("Login"); }));
        Register("bia@vorn.test");
        ASSERT_TRUE(PumpChain());
        ASSERT_TRUE(IsCurrent("Home"));
    }
    // The settings lie inside the menu, so the menu is opened first and given two frames before
    // the tap.
    void OpenSettings() {
        ScreenUI::OpenRootScreen("Menu");
        driver->StepFrames(2);
        Tap("UI/Menu/MenuScreen/BtConf");
    }
    // Records no failure for a missing object: the returned "(no text)" makes the caller's
    // comparison fail and shows why.
    static std::string TextAt(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "(no text)";
    }
};

TEST_F(MenuAppTest, TheStartUpPopupIsShownOnceAcrossStarts) {
    SignedInAtHome();
    // The seed announcement has no forced period: the first start shows it.
    EXPECT_EQ(popupsClosed, 1);
    // The mark that the pop-up was seen is kept in the preferences, which is what the second start
    // goes by.
    EXPECT_EQ(PPrefs::Get("view_boas-vindas-servidor-referencia").AsInt(), 1);
    Restart(base);
    ASSERT_TRUE(PumpChain());
    EXPECT_TRUE(IsCurrent("Home"));
    // The counter runs on across Restart, so a second showing would make it 2.
    EXPECT_EQ(popupsClosed, 1) << "not again at the second start";
}

TEST_F(MenuAppTest, TheSoundSwitchMutesTheMixerAndSurvivesARestart) {
    SignedInAtHome();
    OpenSettings();
    // The starting volume is checked first, so that the 0 below is known to come from the tap.
    EXPECT_EQ(engine::AudioListener::GetGlobalVolume(), 1.f);
    Tap(kSwitches + "BT_Sound");
    EXPECT_EQ(engine::AudioListener::GetGlobalVolume(), 0.f);
    EXPECT_EQ(TextAt(kSwitches + "BT_Sound/Text"), "SOM DESATIVADO");

    Restart(base);
    ASSERT_TRUE(PumpChain());
    EXPECT_EQ(engine::AudioListener::GetGlobalVolume(), 0.f) << "silent from the start";
    OpenSettings();
    EXPECT_EQ(TextAt(kSwitches + "BT_Sound/Text"), "SOM DESATIVADO");
    // The way back is tested too: switching on must be stored, or the next start would be silent
    // again.
    Tap(kSwitches + "BT_Sound");
    EXPECT_EQ(engine::AudioListener::GetGlobalVolume(), 1.f);
    Restart(base);
    ASSERT_TRUE(PumpChain());
    EXPECT_EQ(engine::AudioListener::GetGlobalVolume(), 1.f);
}

TEST_F(MenuAppTest, LoggingOutFromTheSettingsEndsOnTheLogInScreen) {
    SignedInAtHome();
    OpenSettings();
    Tap(kSwitches + "BT_Logout");
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetTitle(), "Deslogar");
    EXPECT_EQ(Msg::GetText(), "Você está certo disso?");
    // "No" keeps the session.
    Msg::CloseMsg(false);
    driver->StepSeconds(0.5);
    EXPECT_FALSE(Server::token().empty());
    Tap(kSwitches + "BT_Logout");
    // Here the real button is tapped, where "No" above was answered by a direct call.
    Tap("UI/Msg/boxMsg/btYes");
    // Logging out takes a while, so the test pumps until the log-in screen is current before it
    // looks at the token.
    ASSERT_TRUE(Pump([] { return IsCurrent("Login"); }));
    EXPECT_TRUE(Server::token().empty());
    EXPECT_FALSE(Global::isLoadScreenOpen());
}

}  // namespace
}  // namespace vorn::mainstartup
