// The start-up sequence through the app's real first scene against the
// in-process server: the splash, the log-in screen, the chain after a
// session, the terms pop-up, the back key, and a restart without network.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "client/core/Msg.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "tests/client/app/MainStartupFixture.h"

namespace vorn::mainstartup {
namespace {

// Runs the app from its first scene to Home on a virtual clock and checks the gates on the way:
// the three waits before the scene starts, the log-in, the terms, the sponsor introductions and
// the back key. Tests pump until a condition holds, or step a fixed time where the timing itself
// matters. They count client log lines to show that a step ran once, because the final state would
// look the same after a second run. The derived fixtures finish the whole chain in SetUp, so their
// tests can call single steps of it by hand.
TEST_F(MainStartupTest, AFirstStartShowsTheSplashThenTheLogInScreenOnceItsTwoSecondsAreOver) {
    StartApp();
    driver->StepFrames(2);
    EXPECT_TRUE(Shown("LoadingAnim"));
    // The address check and the content scene end well before the splash.
    ASSERT_TRUE(Pump([] { return Server::canTrustURL() && !Main::isLoadingContent(); }));
    // Two of the three waits are over here, and the splash alone must still hold the scene back.
    EXPECT_FALSE(Main::isSceneStarted());
    ASSERT_TRUE(Pump([] { return IsCurrent("Login"); }));
    // The log-in screen is already up, so a clock below SPLASH_TIME would mean that the splash was
    // cut short.
    EXPECT_GE(engine::Engine::GetClock().GetUnscaledTime(), Main::SPLASH_TIME);
    EXPECT_FALSE(Shown("LoadingAnim"));
    EXPECT_NE(GameStaticData::instance(), nullptr);
    EXPECT_EQ(CountClientLog("StartScene"), 1);
    engine::GameObject* version = engine::ScreenDriver::Find("UI/Login/area_bottom/versionText");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetComponent<engine::Text>()->GetText(), "v: 17.1");
    driver->StepSeconds(1.5);
    EXPECT_FALSE(Global::isLoadScreenOpen());
}

// The three waits end in every order; only the last one starts the scene.
TEST_F(MainStartupTest, TheSceneStartsOnceWhicheverOfTheThreeWaitsEndsLast) {
    enum Wait { Splash, Content, Check };
    // Has to start sorted: next_permutation returns false after the last order in sequence, so
    // starting from 0, 1, 2 the loop covers all six.
    std::array<Wait, 3> order = {Splash, Content, Check};
    do {
        // The trace is three digits from the enum, so 021 means Splash, Check, Content.
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        ResetApp();
        RegisterAppTypes();
        // A Main whose creation has not run: the test plays its three waits.
        engine::Scene* scene = engine::World::CreateScene("Gate");
        engine::GameObject* object = scene->CreateObject("Main");
        object->SetActive(false);
        Main* main = object->AddComponent<Main>();
        // All three waits are set to pending in each round, since these flags are static and the
        // round before ended them.
        Main::SetIsAwatingSplashAnim(true);
        Main::SetIsLoadingContent(true);
        Server::SetCanTrustURL(false);
        // Earlier rounds have logged their own StartScene lines, so the check below uses the
        // difference.
        const int before = CountClientLog("StartScene");
        for (std::size_t i = 0; i < order.size(); ++i) {
            switch (order[i]) {
                case Splash:
                    Main::SetIsAwatingSplashAnim(false);
                    main->StartScene(true);
                    break;
                case Content:
                    // No flag is cleared here: ContentLoaded ends the content wait and tries the
                    // start itself, or the orders that finish with Content would never start the
                    // scene.
                    main->ContentLoaded();
                    break;
                case Check:
                    Server::SetCanTrustURL(true);
                    main->StartScene(true);
                    break;
            }
            driver->StepFrames(1);
            // True only at i == 2; after the first and second wait the scene must still be held.
            EXPECT_EQ(Main::isSceneStarted(), i == order.size() - 1);
        }
        // A late caller changes nothing.
        main->StartScene(true);
        main->ContentLoaded();
        driver->StepFrames(1);
        EXPECT_EQ(CountClientLog("StartScene") - before, 1);
        // Drops the scene with its Main, so the next order begins with a new object.
        engine::World::Reset();
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(MainStartupTest, RegistrationRunsTheChainToHomeAndARestartWithoutNetworkComesBackThere) {
    StartApp();
    ASSERT_TRUE(Pump([] { return IsCurrent("Login"); }));
    Register("bia@vorn.test");
    ASSERT_TRUE(Pump([] { return ChainDone(); }, std::chrono::seconds(40)));
    EXPECT_TRUE(IsCurrent("Home"));
    EXPECT_FALSE(TermsOpen());
    EXPECT_FALSE(Global::isLoadScreenOpen());
    EXPECT_EQ(CountClientLog("agree_terms_conditions TRUE"), 1);
    // The channel went up with the session, to the address the redirect file
    // gave; the app's frames deliver its events and run its watchdog.
    engine::FakeWebSocket* socket = engine::FakeWebSocket::Latest();
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->GetUrl(), gameServer->SocketUrl());
    // The test answers for the game server: it accepts, the client sends its session token as the
    // first message, and a UserInfo reply follows before the status is expected to be CONNECTED.
    socket->Accept();
    driver->StepFrames(1);
    ASSERT_EQ(socket->Sent().size(), 1u);
    EXPECT_EQ(socket->Sent()[0], JSON::Rec({{"SetUser", Server::token()}}).ToString());
    socket->Receive(R"({"UserInfo":{"name":"Bia"}})");
    driver->StepFrames(1);
    EXPECT_EQ(SocketServer::mainC()->connectionStatus(), SocketStatus::CONNECTED);
    // These 4.5 s must bring exactly one ping, taking the sent messages from 1 to 2.
    driver->StepSeconds(4.5);
    ASSERT_EQ(socket->Sent().size(), 2u);
    EXPECT_EQ(socket->Sent()[1], R"({"Ping":1})");

    gameServer->Stop();
    // Restart saves local storage and the preferences before it clears the statics. With the
    // server stopped, the user's name checked below can only come from that saved data.
    Restart(DeadBase());
    ASSERT_TRUE(Pump([] { return ChainDone(); }, std::chrono::seconds(40)));
    EXPECT_TRUE(IsCurrent("Home"));
    EXPECT_TRUE(Server::offlineMode());
    EXPECT_EQ(Server::user()["name"].Str(), "Bia");
    // Offline the terms are not asked again.
    EXPECT_EQ(CountClientLog("agree_terms_conditions FALSE = open popup!"), 0);
}

// A session whose user has not agreed to the terms: the chain stops at the
// pop-up until the user accepts.
class MainTermsTest : public MainStartupTest {
  protected:
    void SetUp() override {
        MainStartupTest::SetUp();
        StartApp();
        ASSERT_TRUE(Pump([] { return IsCurrent("Login"); }));
        Register("bia@vorn.test");
        ASSERT_TRUE(Pump([] { return ChainDone(); }, std::chrono::seconds(40)));
        // Registration ended with the terms agreed, so the flag is set back to 0 on the client's
        // user; without this, CheckAgreeTermsConditions would have nothing to ask.
        JSON user = Server::user();
        user.Set("agree_terms_conditions", 0);
        Server::SetUser(user);
    }

    void AskTerms() {
        Main::CheckAgreeTermsConditions([this] { ++continued; });
        driver->StepSeconds(0.5);
        ASSERT_TRUE(TermsOpen());
        ASSERT_TRUE(Shown("UI/PopupAgreeTermsConditions/box/btYes"));
    }

    // Counts the runs of the callback that stands for the rest of the chain: 0 means it is still
    // held, and 2 would mean it ran twice.
    int continued = 0;
};

TEST_F(MainTermsTest, DecliningShowsTheAlertAndKeepsThePopupAcceptingContinuesOnce) {
    AskTerms();
    Tap("UI/PopupAgreeTermsConditions/box/btNo");
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), Main::TERMS_REFUSED_MESSAGE);
    EXPECT_EQ(Msg::GetTitle(), "");
    Tap("UI/Msg/boxMsg/btYes");
    driver->StepSeconds(0.5);
    EXPECT_TRUE(TermsOpen());
    // Declining neither closes the pop-up nor lets the chain go on, so the user can still accept.
    EXPECT_EQ(continued, 0);

    Tap("UI/PopupAgreeTermsConditions/box/btYes");
    ASSERT_TRUE(Pump([&] { return continued > 0; }));
    // Pump returned at the first call of the callback; stepping on gives a second call the chance
    // to show in the count below.
    driver->StepSeconds(0.5);
    EXPECT_FALSE(TermsOpen());
    EXPECT_TRUE(Server::user()["agree_terms_conditions"].AsBool());
    EXPECT_EQ(CountClientLogStartingWith("RESP AgreeTermsConditions "), 1);
    EXPECT_EQ(continued, 1);
}

TEST_F(MainTermsTest, AcceptingWithoutNetworkShowsTheErrorAndTheChainGoesOnOnlyOnce) {
    AskTerms();
    gameServer->Stop();
    Tap("UI/PopupAgreeTermsConditions/box/btYes");
    ASSERT_TRUE(Pump([] { return Msg::IsOpen(); }));
    EXPECT_EQ(Msg::GetText(), Msg::CONNECTION_MESSAGE);
    // A failed request still releases the chain, so a user without network is not stuck at the
    // terms.
    EXPECT_EQ(continued, 1);
    Tap("UI/Msg/boxMsg/btYes");
    driver->StepSeconds(0.5);
    // The pop-up stays behind the rest of the chain.
    EXPECT_TRUE(TermsOpen());

    // Back on line, accepting closes it without running the chain again.
    RestartServer();
    // Points the client at the restarted server and ends offline mode, so that the second tap gets
    // an answer.
    Server::SetServerURL(base);
    Server::SetOfflineMode(false);
    Tap("UI/PopupAgreeTermsConditions/box/btYes");
    ASSERT_TRUE(Pump([] { return !TermsOpen(); }));
    // The callback already ran after the failed attempt, so this acceptance only closes the
    // pop-up.
    EXPECT_EQ(continued, 1);
}

TEST_F(MainStartupTest, ALogOutAndASecondSignInRunTheWholeChainAgain) {
    StartApp();
    ASSERT_TRUE(Pump([] { return IsCurrent("Login"); }));
    Register("bia@vorn.test");
    ASSERT_TRUE(Pump([] { return ChainDone(); }, std::chrono::seconds(40)));
    Server::Logout({});
    driver->StepSeconds(0.5);
    EXPECT_TRUE(IsCurrent("Login"));
    // The pump below waits for this flag and would return at once on a value left over from the
    // first session.
    Main::SetIsFullyLoadedAndLoggedAndShowedAllStartMessages(false);

    std::optional<bool> ok;
    Server::ServerLogin(Server::LoginFields("bia@vorn.test", "segredo-forte"), [&](bool value) {
        ok = value;
        if (value) LoginScreen::onSessionStarted()();
    });
    ASSERT_TRUE(Pump([] { return ChainDone(); }, std::chrono::seconds(40)));
    EXPECT_EQ(ok, true);
    EXPECT_TRUE(IsCurrent("Home"));
    // One entry for each of the two sign-ins shows that the second did not skip this part of the
    // chain.
    EXPECT_EQ(CountClientLog("CheckAgreeTermsConditions"), 2);
    EXPECT_EQ(CountClientLog("TryShowSponsorIntros 5"), 2);
}

TEST_F(MainStartupTest, BackIsIgnoredUnderAnOverlayAndReachesExactlyOneScreen) {
    StartApp();
    ASSERT_TRUE(Pump([] { return IsCurrent("Login"); }));
    driver->StepSeconds(1.0);
    Tap("UI/Login/areaLogin/btRegister");
    driver->StepSeconds(0.5);
    // The register panel counts as open while its finish button is visible; the current screen is
    // Login either way.
    auto registerOpen = [] { return Shown("UI/Login/register/btFinish"); };
    ASSERT_TRUE(registerOpen());

    // Both functions take a single bool, so one loop can raise each overlay, press back under it
    // and lower it again before the next.
    for (void (*overlay)(bool) : {&Global::LoadScreen, &Global::LockScreen}) {
        overlay(true);
        driver->PressBack();
        driver->StepFrames(2);
        EXPECT_TRUE(registerOpen());
        overlay(false);
    }
    driver->StepSeconds(1.0);

    // With a message up, back answers the box and nothing else.
    Msg::Alert("", "Aviso");
    driver->StepSeconds(0.5);
    driver->PressBack();
    driver->StepSeconds(1.0);
    EXPECT_FALSE(Msg::IsOpen());
    EXPECT_TRUE(registerOpen());

    // Then the root's current screen takes it.
    driver->PressBack();
    driver->StepSeconds(0.5);
    EXPECT_FALSE(registerOpen());
    // Back closed only the register panel, and the log-in area beneath it is showing again.
    EXPECT_TRUE(Shown("UI/Login/areaLogin/btLogin"));
}

// The introductions of the catalog with their pictures: what is ready plays,
// what never arrives is skipped after the tries.
class MainSponsorTest : public MainStartupTest {
  protected:
    void SetUp() override {
        MainStartupTest::SetUp();
        StartApp();
        ASSERT_TRUE(Pump([] { return IsCurrent("Login"); }));
        Register("bia@vorn.test");
        ASSERT_TRUE(Pump([] { return ChainDone(); }, std::chrono::seconds(40)));
    }
    static ScreenUI* SponsorScreen() {
        // The sponsor screen is registered under Home and not under the root, hence the lookup in
        // two steps.
        ScreenUI* home = ScreenUI::root()->screens.at("Home").Get();
        return home->screens.at(Main::SPONSOR_SCREEN).Get();
    }
    int done = 0;
};

TEST_F(MainSponsorTest, PicturesThatNeverArriveAreSkippedAfterTheTries) {
    Server::sponsorIntros() = JSON::Parse(R"([{"key": "k", "text": "T", "timeShowMs": 1000}])");
    // With no pictures and a count of 1 still loading, the introductions never become ready, so
    // the wait can end only by running out of tries.
    Server::SetSponsorIntrosLoading({}, 1);
    Main::TryShowSponsorIntros(Main::SPONSOR_TRIES, [&] { ++done; });
    EXPECT_TRUE(Global::isLoadScreenOpen());
    // The tries must last longer than 0.9 s and be used up by 1.2 s (0.9 + 0.3).
    driver->StepSeconds(0.9);
    EXPECT_EQ(done, 0);
    driver->StepSeconds(0.3);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(SponsorScreen()->isOpen);
    EXPECT_EQ(CountClientLog("TryShowSponsorIntros 0"), 1);
}

TEST_F(MainSponsorTest, AReadyIntroductionSlidesInStaysAndSlidesOut) {
    ASSERT_TRUE(Server::sponsorIntros().IsList());
    ASSERT_GE(Server::sponsorIntros().Count(), 1u);
    // Taken out before the list is replaced. With one introduction and its own picture, the length
    // of the run is known.
    JSON first = Server::sponsorIntros()[0];
    Server::sponsorIntros() = JSON::Parse("[]");
    Server::sponsorIntros().Add(first);
    ASSERT_FALSE(Server::sponsorIntrosImg().empty());
    Server::SetSponsorIntrosLoading({Server::sponsorIntrosImg()[0]}, 0);
    ASSERT_NE(Server::sponsorIntrosImg()[0], nullptr);
    // Converts milliseconds to the seconds that the driver steps in: 1500 would become 1.5.
    const float stay = static_cast<float>(first["timeShowMs"].AsDouble() / 1000.0);

    Main::ShowSponsorIntros([&] { ++done; });
    driver->StepFrames(1);
    ASSERT_TRUE(SponsorScreen()->isOpen);
    engine::RectTransform* box = SponsorScreen()->C("boxSponsorIntro");
    // The box starts beyond 1000 on the right, rests at 0 and ends beyond -1000 on the left; the
    // checks below follow it through these three places.
    EXPECT_GT(box->GetAnchoredPosition().x, 1000.f);
    driver->StepSeconds(Main::SPONSOR_SLIDE_TIME + 0.05);
    EXPECT_NEAR(box->GetAnchoredPosition().x, 0.f, 1.f);
    // Covers the rest of the run, the stay and the slide out, with 0.1 s to spare.
    driver->StepSeconds(stay + Main::SPONSOR_SLIDE_TIME + 0.1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(SponsorScreen()->isOpen);
    EXPECT_LT(box->GetAnchoredPosition().x, -1000.f);
    EXPECT_EQ(CountClientLogStartingWith("PlayNextSponsor 0:"), 2);  // the chain's and this one
}

}  // namespace
}  // namespace vorn::mainstartup
