// Deep links in the real app against the in-process server: each form of
// link, broken and unknown ones, a link that arrives before sign-in, on a
// screen that does not give way, offline, and twice in a row.

#include <string>
#include <vector>

#include "client/app/DeepLinkTargets.h"
#include "client/core/DeepLink.h"
#include "tests/client/app/MainStartupFixture.h"

namespace vorn::mainstartup {
namespace {

// Hands outside links to the running app and checks which target gets which type and pin, or which
// message box the user sees. The fixture replaces the app's quiz and journey targets with
// recorders that append to one list, so a test reads that list after a link. Starting the app sets
// its own targets, so the recorders have to go in afterwards. A link opens at once only when the
// user is signed in, online and on a screen that accepts it; the tests set up each of these states
// before they send one.
struct Opened {
    std::string type;
    std::string pin;
    bool operator==(const Opened&) const = default;
};

class MainDeepLinksTest : public MainStartupTest {
  protected:
    // linkAtStart is read once, between loading the scene and the first pumped frame, so it must
    // be set before this runs; null starts the app without a link.
    void SetUp() override {
        MainStartupTest::SetUp();
        StartApp();
        // After the app's own links, which point the targets at the real screens.
        SetTargets();
        // The program hands its argument over before the first frame.
        if (linkAtStart) Main::Instance_LinkActivated(linkAtStart);
        ASSERT_TRUE(Pump([] { return IsCurrent("Login"); }));
    }

    void SetTargets() {
        // The type is a literal here, so an entry proves which of the two targets was called and
        // not just what the link said.
        DeepLinkTargets::SetOpenQuiz([this](const std::string& pin) {
            opened.push_back({"quiz", pin});
        });
        DeepLinkTargets::SetOpenJourney([this](const std::string& pin) {
            opened.push_back({"journey", pin});
        });
    }

    void SignInToHome() {
        Register("bia@vorn.test");
        // PumpChain also collects the daily bonus and closes the start-up pop-up, either of which
        // could otherwise hold the chain.
        ASSERT_TRUE(PumpChain());
        ASSERT_TRUE(IsCurrent("Home"));
        // With no box open at this point, a box seen later must come from the link under test.
        ASSERT_FALSE(Msg::IsOpen());
    }

    // A link from outside, past the repeat window of the one before.
    void Link(const std::string& link) {
        driver->StepSeconds(0.2);
        Main::Instance_LinkActivated(link);
        // Gives the app frames to act on the link, so callers can check the result straight away.
        driver->StepSeconds(0.2);
    }

    void CloseMessage() {
        Tap("UI/Msg/boxMsg/btYes");
        // Tap has already stepped 0.2 s, so the box gets 0.7 s in all to close before the next
        // check of Msg::IsOpen.
        driver->StepSeconds(0.5);
    }

    std::vector<Opened> opened;
    const char* linkAtStart = nullptr;
};

class MainDeepLinkAtStartTest : public MainDeepLinksTest {
  protected:
    void SetUp() override {
        // Must come before the base SetUp, which reads the pointer while it starts the app.
        linkAtStart = "vorn://share?type=quiz&pin=AB12CD";
        MainDeepLinksTest::SetUp();
    }
};

TEST_F(MainDeepLinksTest, EachFormOpensItsTargetAndBrokenOrUnknownLinksAreToldInPortuguese) {
    SignInToHome();
    struct Case {
        const char* link;
        // Empty when no target may be called; in this table such a row has a message instead.
        std::optional<Opened> opens;
        const char* message;  // nullptr: no message box
    };
    // Parameter order is free, and a fragment or an extra parameter such as utm is ignored.
    // Escapes are decoded, so AB%31%32CD arrives as AB12CD, while a pin with an escaped apostrophe
    // and semicolon is refused. The pin keeps its case, but the type must match exactly: QUIZ
    // counts as unknown, not as invalid.
    const Case cases[] = {
        {"vorn://share?type=quiz&pin=AB12CD", Opened{"quiz", "AB12CD"}, nullptr},
        {"https://vorn.example.org/share?type=journey&pin=JX9K2L", Opened{"journey", "JX9K2L"},
         nullptr},
        {"vorn://share?pin=ab12cd&type=quiz#ignored", Opened{"quiz", "ab12cd"}, nullptr},
        {"vorn://share?type=quiz&pin=AB%31%32CD&utm=x", Opened{"quiz", "AB12CD"}, nullptr},
        {"vorn://share?type=quiz", std::nullopt, Main::INVALID_LINK_MESSAGE},
        {"vorn://share?pin=AB12CD", std::nullopt, Main::INVALID_LINK_MESSAGE},
        {"vorn://share?type=quiz&pin=", std::nullopt, Main::INVALID_LINK_MESSAGE},
        {"vorn://share?type=quiz&pin=AB12CD%27%3B--", std::nullopt, Main::INVALID_LINK_MESSAGE},
        {"vorn://share?type=quiz&pin=%", std::nullopt, Main::INVALID_LINK_MESSAGE},
        {"vorn://share", std::nullopt, Main::INVALID_LINK_MESSAGE},
        {"", std::nullopt, Main::INVALID_LINK_MESSAGE},
        {"???&&==", std::nullopt, Main::INVALID_LINK_MESSAGE},
        {"vorn://share?type=league&pin=AB12CD", std::nullopt, Main::UNKNOWN_LINK_MESSAGE},
        {"vorn://share?type=QUIZ&pin=AB12CD", std::nullopt, Main::UNKNOWN_LINK_MESSAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        opened.clear();
        // The log grows over all the cases, so only the difference from this count belongs to the
        // current link.
        const int invalidBefore = CountClientLog("Invalid deeplink");
        Link(c.link);
        if (c.opens) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], *c.opens);
        } else {
            EXPECT_TRUE(opened.empty());
        }
        EXPECT_FALSE(Main::deepLinkType()) << "nothing stays waiting";
        EXPECT_TRUE(IsCurrent("Home"));
        if (c.message) {
            ASSERT_TRUE(Msg::IsOpen());
            EXPECT_EQ(Msg::GetText(), c.message);
            // Wrapping the message in std::string compares the text and not pointers. An unknown
            // type expects 0 new entries, because that link was well formed.
            EXPECT_EQ(CountClientLog("Invalid deeplink") - invalidBefore,
                      std::string(c.message) == Main::INVALID_LINK_MESSAGE ? 1 : 0);
            CloseMessage();
        } else {
            EXPECT_FALSE(Msg::IsOpen()) << Msg::GetText();
        }
    }
    // Two rows deliver exactly this pin: the first, and the one whose escapes decode to it. The
    // row with ab12cd logs another text.
    EXPECT_EQ(CountClientLogStartingWith("CheckDeepLink quiz AB12CD currentScreenName=Home"), 2);
}

TEST_F(MainDeepLinksTest, ALinkBeforeSignInWaitsForTheEndOfTheStartChain) {
    Link("vorn://share?type=journey&pin=JX9K2L");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(IsCurrent("Login"));
    // Until the chain ends, the link is held in Main as a type and a pin.
    EXPECT_EQ(Main::deepLinkType(), "journey");
    EXPECT_EQ(Main::deepLinkPin(), "JX9K2L");
    SignInToHome();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (Opened{"journey", "JX9K2L"}));
    // The held link is cleared once it is used, so it cannot open a second time.
    EXPECT_FALSE(Main::deepLinkType());
}

TEST_F(MainDeepLinkAtStartTest, TheLinkOfTheCommandLineIsTakenAndTheSameLinkTwiceWithinATenthOnce) {
    // At time 0 no link has been accepted yet: this one is not a repeat.
    EXPECT_EQ(CountClientLog("DEEPLINKING START Instance_LinkActivated "
                             "vorn://share?type=quiz&pin=AB12CD 0 0"),
              1);
    EXPECT_EQ(Main::deepLinkPin(), "AB12CD");
    SignInToHome();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (Opened{"quiz", "AB12CD"}));

    opened.clear();
    driver->StepSeconds(0.5);
    // Called directly, because the 0.2 s steps in Link would outlast the repeat window. With this
    // call at time t, the next comes at about t + 0.05 and is dropped, and the third at about t +
    // 0.15 counts as new.
    Main::Instance_LinkActivated("vorn://share?type=quiz&pin=ZZ99ZZ");
    driver->StepSeconds(0.05);
    Main::Instance_LinkActivated("vorn://share?type=quiz&pin=ZZ99ZZ");
    ASSERT_EQ(opened.size(), 1u);
    driver->StepSeconds(0.1);
    Main::Instance_LinkActivated("vorn://share?type=quiz&pin=ZZ99ZZ");
    // No frame runs after the last call, so the target is reached within Instance_LinkActivated
    // itself.
    EXPECT_EQ(opened.size(), 2u) << "a tenth of a second later it is a new link";
}

TEST_F(MainDeepLinksTest, OnAScreenThatDoesNotGiveWayOrOfflineTheLinkIsDropped) {
    SignInToHome();
    ScreenUI::OpenRootScreen("Lobby");
    driver->StepSeconds(0.5);
    Link("vorn://share?type=quiz&pin=AB12CD");
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Main::deepLinkType()) << "dropped, not kept for later";
    EXPECT_TRUE(IsCurrent("Lobby"));
    EXPECT_EQ(CountClientLog("CheckDeepLink: dropped on the screen Lobby"), 1);

    // Back on Home, the screen no longer explains a drop, which leaves offline mode as the cause.
    ScreenUI::OpenRootScreen("Home");
    driver->StepSeconds(0.5);
    // Only the flag changes and the server keeps running, so the link is dropped because of the
    // flag, not because of a failed request.
    Server::SetOfflineMode(true);
    Link("vorn://share?type=quiz&pin=AB12CD");
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Main::deepLinkType());
    EXPECT_TRUE(Msg::IsOpen()) << "the offline alert";
}

TEST_F(MainDeepLinksTest, WithoutTheQuizScreenTheDefaultTargetSaysItCannotOpenYet) {
    // Removes the recorders that SetUp installed, so the default targets answer.
    DeepLinkTargets::Reset();
    SignInToHome();
    Link("vorn://share?type=quiz&pin=AB12CD");
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), DeepLinkTargets::NOT_YET_MESSAGE);
    // The first box has to be gone, or the check after the journey link would pass on the old one.
    CloseMessage();
    Link("vorn://share?type=journey&pin=AB12CD");
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), DeepLinkTargets::NOT_YET_MESSAGE);
}

}  // namespace
}  // namespace vorn::mainstartup
