// The journey page through its real scene against the in-process server:
// the two tabs and the search, entering by PIN, the item menu by owner,
// leaving and deleting, the offline block and a failed list fetch.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/journey/JourneyScreen.h"
#include "client/quiz/QuizScreen.h"
#include "engine/assets/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "tests/client/journey/JourneyClientFixture.h"

namespace vorn::test {
namespace {

// Adds two authors' journeys and readers for the page's two tabs to the journey fixture. Tests
// call TwoAuthors first and OpenPage after it, so that the page's fetch finds the saved journeys.
class JourneyScreenTest : public JourneyClientTest {
  protected:
    // Rows, tabs and buttons of the page lie under its scroll content, so paths given here start
    // below that.
    static std::string C(const std::string& rest) { return std::string(kList) + rest; }
    // Bia writes "Jornada da Bia"; Ana writes two of her own and enters Bia's.
    void TwoAuthors() {
        SignUpAs("bia@example.com", "Bia");
        biaPin = SaveJourney("Jornada da Bia", {"lit"});
        SignUpAs("ana@example.com", "Ana");
        anaPins.push_back(SaveJourney("xAbCy", {"qui"}));
        // The server limits calls per second and its clock moves only when told to, so a second
        // passes between the saves.
        AdvanceServerClock(1000);
        anaPins.push_back(SaveJourney("Vulcões", {"geo", "his"}));
        // Entering is what brings Bia's journey into Ana's list, under the Other tab. Ana stays
        // signed in when this returns, so tests start as her.
        ASSERT_EQ(CallAndWait("enterJourney", JSON::Rec({{"pin", biaPin}})).errors, 0);
    }
    void OpenPage() {
        ScreenUI::OpenRootScreen(JourneyScreen::SCREEN);
        Settle();
    }
    // Reads the names from the drawn rows, top to bottom, so a test sees what the page shows and
    // not just what it holds. A missing list gives an empty vector, and a row without a name gives
    // "?" so that it still counts.
    static std::vector<std::string> Listed(const std::string& mode) {
        std::vector<std::string> names;
        engine::GameObject* list = engine::ScreenDriver::Find(C("panel" + mode + "/list"));
        if (!list) return names;
        for (std::size_t i = 0; i < list->GetChildCount(); ++i) {
            engine::GameObject* name = list->GetChild(i)->FindChild("name");
            names.push_back(name ? name->GetComponent<engine::Text>()->GetText() : "?");
        }
        return names;
    }
    // Opens the item menu of row k, counted from 0 in the order Listed returns. A failed ASSERT
    // here ends only this helper, and the calling test runs on.
    void OpenMenuOf(const std::string& mode, std::size_t k) {
        engine::GameObject* list = engine::ScreenDriver::Find(C("panel" + mode + "/list"));
        ASSERT_TRUE(list && k < list->GetChildCount());
        EXPECT_TRUE(driver->Tap(list->GetChild(k)->FindChild("btMenu")->GetPath()))
            << driver->GetLastError();
        driver->StepSeconds(0.5);
        ASSERT_TRUE(RootOpen(QuizScreen::MENU_SCREEN));
    }
    static bool LoadingShown(const std::string& mode) {
        return Shown(C("panel" + mode + "/loadingList"));
    }

    std::string biaPin;
    // In the order saved: 0 is "xAbCy" and 1 is "Vulcões". The My tab lists them the other way
    // round.
    std::vector<std::string> anaPins;
};

TEST_F(JourneyScreenTest, TheTabsSplitMineFromOthersAndTheSearchFilters) {
    TwoAuthors();
    OpenPage();
    // Other is the tab the page starts on, so tests that want Ana's own journeys tap btMy first.
    EXPECT_EQ(JourneyScreen::mode(), "Other");
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{"Jornada da Bia"});
    EXPECT_EQ(TextAt(C("menu/btOther/Text")), "Outras jornadas");
    MapShot("list-other");
    Tap(C("menu/btMy"));
    driver->StepSeconds(0.3);
    EXPECT_EQ(Listed("My"), (std::vector<std::string>{"Vulcões", "xAbCy"}));
    MapShot("list-my");
    // The search keeps names holding the text in any case of ASCII letters.
    Type(C("searchField"), "ABC");
    driver->StepSeconds(0.2);
    // "ABC" is found inside "xAbCy" although the case differs; "Vulcões" doesn't hold it and drops
    // out.
    EXPECT_EQ(Listed("My"), std::vector<std::string>{"xAbCy"});
    Type(C("searchField"), "nada");
    driver->StepSeconds(0.2);
    EXPECT_EQ(Listed("My"), std::vector<std::string>{});
}

TEST_F(JourneyScreenTest, EnteringByPinSendsEnterJourneyAndOpensTheMap) {
    TwoAuthors();
    // Caio has neither written nor entered a journey, so his list starts empty and whatever shows
    // up later came from the PIN.
    SignUpAs("caio@example.com", "Caio");
    OpenPage();
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{});
    // A PIN of the wrong length is refused before any call.
    const int before = Server::numRequests();
    Tap(C("btEnterJourney"));
    EXPECT_EQ(TextAt("UI/PinEnterScreen/boxPin/InputField/Placeholder"), "Digite o PIN da jornada");
    Type(P(kPin, "InputField"), "ABC");
    Tap(P(kPin, "btYes"));
    driver->StepSeconds(0.3);
    EXPECT_EQ(AnswerMsg(), "PIN inválido");
    // The count of requests is unchanged, which shows that the page itself refused the PIN and the
    // server never saw it.
    EXPECT_EQ(Server::numRequests(), before);

    Tap(C("btEnterJourney"));
    Type(P(kPin, "InputField"), biaPin);
    Tap(P(kPin, "btYes"));
    Settle();
    driver->StepSeconds(0.5);
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    EXPECT_TRUE(Current("JourneyMap"));
    EXPECT_EQ(JourneyMap::journey()["name"].Str(), "Jornada da Bia");
    EXPECT_TRUE(JourneyScreen::needUpdateList()) << "the next opening fetches the list";
    // Opening the page again makes it act on the stale mark, so the journey just entered appears
    // without any other step.
    OpenPage();
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{"Jornada da Bia"});
}

TEST_F(JourneyScreenTest, TheMenuFollowsTheOwnerAndDeletesOrLeaves) {
    TwoAuthors();
    OpenPage();
    OpenMenuOf("Other", 0);
    EXPECT_TRUE(Shown(P(kMenu, "btShare")));
    EXPECT_TRUE(Shown(P(kMenu, "btLeave")));
    EXPECT_FALSE(Shown(P(kMenu, "btEdit")));
    EXPECT_FALSE(Shown(P(kMenu, "btDelete")));
    EXPECT_FALSE(Shown(P(kMenu, "btDashboard")));
    Tap(P(kMenu, "btShare"));
    ASSERT_EQ(shared->shares.size(), 1u);
    // The text names the user who shares, Ana, and not the author, although the journey is Bia's.
    EXPECT_NE(shared->shares[0].second.find("Ana te desafiou para a jornada Jornada da Bia (" +
                                            biaPin + ")!"),
              std::string::npos);

    // The menu is opened afresh for each action, as a tap on one of its buttons ends that visit.
    OpenMenuOf("Other", 0);
    Tap(P(kMenu, "btLeave"));
    Settle();
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{});

    Tap(C("menu/btMy"));
    // Row 0 of My is "Vulcões", whose PIN is anaPins[1]; the check at the end of this test relies
    // on that.
    OpenMenuOf("My", 0);
    EXPECT_TRUE(Shown(P(kMenu, "btEdit")));
    EXPECT_TRUE(Shown(P(kMenu, "btDelete")));
    EXPECT_TRUE(Shown(P(kMenu, "btDashboard")));
    EXPECT_FALSE(Shown(P(kMenu, "btLeave")));
    Tap(P(kMenu, "btDelete"));
    driver->StepSeconds(0.5);
    EXPECT_EQ(Msg::GetTitle(), JourneyScreen::DELETE_TITLE);
    EXPECT_EQ(Msg::GetText(), "Está certo disso?");
    Tap("UI/Msg/boxMsg/btYes");
    Settle();
    EXPECT_EQ(Listed("My"), std::vector<std::string>{"xAbCy"});
    AdvanceServerClock(1000);
    // The row is gone from the page already; asking the server by PIN shows that the journey was
    // deleted there too.
    EXPECT_EQ(CallAndWait("playJourney", JSON::Rec({{"pin", anaPins[1]}})).error["type"].Str(),
              "NOTFOUND");
}

TEST_F(JourneyScreenTest, AnotherUserCannotDeleteAJourney) {
    TwoAuthors();
    OpenPage();
    // Called directly because the menu hides btDelete on another author's journey. The question
    // still comes first, and the refusal arrives only after the yes, from the server.
    JourneyScreen::instance()->DeleteJourney(biaPin);
    driver->StepSeconds(0.5);
    Tap("UI/Msg/boxMsg/btYes");
    Settle();
    EXPECT_EQ(AnswerMsg(), "Apenas o autor pode alterar esta jornada.");
    // The refused call must still take down the loading screen and leave the list as it was.
    EXPECT_FALSE(Global::isLoadScreenOpen());
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{"Jornada da Bia"});
}

TEST_F(JourneyScreenTest, OfflineThePageShowsItsBlockAndRefusesEveryAction) {
    TwoAuthors();
    OpenPage();
    ASSERT_EQ(Listed("Other").size(), 1u);
    Server::SetOfflineMode(true);
    driver->StepFrames(2);
    auto* block =
        engine::ScreenDriver::Find("UI/JourneyScreen/offlineBlock")->GetComponent<engine::Canvas>();
    EXPECT_TRUE(block->IsEnabled());
    // No value means "not fetched", which differs from a fetched list that is empty. The page must
    // not take this state for a running fetch, hence the check on the loading indicator below.
    EXPECT_FALSE(JourneyScreen::journeyHeaders().has_value()) << "emptied while offline";
    EXPECT_FALSE(LoadingShown("Other"));

    const int before = Server::numRequests();
    struct Action {
        const char* what;
        std::function<void()> run;
    };
    // The actions are called directly instead of through taps, so each one has to refuse by itself
    // and can't lean on the offline block drawn over the page.
    const Action actions[] = {
        {"enter by PIN", [&] { JourneyScreen::instance()->BtEnterJourney(); }},
        {"enter a PIN", [&] { JourneyScreen::EnterJourney(biaPin); }},
        {"play", [&] { JourneyScreen::PlayJourney(biaPin); }},
        {"create", [&] { JourneyScreen::instance()->BtCreateJourney(); }},
        {"edit", [&] { JourneyScreen::EditJourney(anaPins[0]); }},
        {"delete", [&] { JourneyScreen::instance()->DeleteJourney(anaPins[0]); }},
        {"leave", [&] { JourneyScreen::instance()->ExitJourney(biaPin); }},
    };
    for (const Action& a : actions) {
        a.run();
        driver->StepSeconds(0.3);
        ASSERT_TRUE(Msg::IsOpen()) << a.what;
        EXPECT_EQ(AnswerMsg(), Server::OFFLINE_MESSAGE) << a.what;
    }
    // One count covers all seven actions, so a single request from any of them fails the test.
    EXPECT_EQ(Server::numRequests(), before) << "nothing was sent";
    // Entering by PIN is refused before its pop-up opens, not after a PIN has been typed.
    EXPECT_FALSE(RootOpen(QuizScreen::PIN_ENTER_SCREEN));
}

TEST_F(JourneyScreenTest, AFailedListFetchDrawsTheListEmptyWithoutALoadingIndicator) {
    SignUpAs("ana@example.com", "Ana");
    SaveJourney("Minha", {"bio"});
    // Every journey call of this second refused: the server's clock stands.
    for (int i = 0; i < 20; ++i) CallAndWait("getJourneys");
    // Confirms that the limit has been reached before the page opens; otherwise its fetch could
    // succeed and the test would prove nothing.
    ASSERT_EQ(CallAndWait("getJourneys").error["type"].Str(), "TOOMANYREQUESTS");
    OpenPage();
    EXPECT_FALSE(Msg::IsOpen()) << "the list's own error handler: no message";
    EXPECT_FALSE(JourneyScreen::fetching());
    EXPECT_FALSE(LoadingShown("Other"));
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{});
    // Moves the server past the refused second. The list then fills once the My tab is opened, so
    // a failed fetch doesn't leave the page stuck on an empty list.
    AdvanceServerClock(2000);
    Tap(C("menu/btMy"));
    Settle();
    EXPECT_EQ(Listed("My"), std::vector<std::string>{"Minha"});
}

// The quiz page on the home screen beside the journey page: two pages of one
// kind of code, each drawing from its own state.
class JourneyAndQuizPagesTest : public JourneyScreenTest {
  protected:
    // SetUp calls this before it activates the tree, so the quiz page wakes together with the
    // journey page.
    void AddToHome(engine::GameObject* home) override {
        engine::SceneLoader::Instantiate("screens/QuizScreen.json", home);
    }
    static std::string Q(const std::string& rest) {
        return std::string("UI/Home/QuizScreen/ScrollUI/ScrollContent/") + rest;
    }
    // Sorted so that the checks don't depend on the order of the headers; capitals sort before
    // small letters, which puts "xAbCy" last. Headers not fetched give an empty vector, so tests
    // check has_value where that matters.
    static std::vector<std::string> Names(const std::optional<JSONList>& headers) {
        std::vector<std::string> names;
        for (const JSON& header : headers.value_or(JSONList{}))
            names.push_back(header["name"].Str());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> QuizListed(const std::string& mode) {
        std::vector<std::string> names;
        engine::GameObject* list = engine::ScreenDriver::Find(Q("panel" + mode + "/list"));
        for (std::size_t i = 0; list && i < list->GetChildCount(); ++i) {
            names.push_back(
                list->GetChild(i)->FindChild("name")->GetComponent<engine::Text>()->GetText());
        }
        return names;
    }
};

TEST_F(JourneyAndQuizPagesTest, EachPageKeepsItsOwnListTabAndStaleness) {
    TwoAuthors();
    SaveThroughServer(QuizRecord("Sala da Ana", ThreeQuestions()));
    OpenPage();
    // Puts a journey's name into the shared menu first, so the last step can show that a quiz's
    // name replaces it.
    OpenMenuOf("Other", 0);
    EXPECT_EQ(TextAt(P(kMenu, "top/name")), "Jornada da Bia");
    Tap(P(kMenu, "top/btClose"));
    driver->StepSeconds(0.5);
    ScreenUI::OpenRootScreen("Home")->OpenScreen("QuizScreen");
    Settle();
    ASSERT_NE(QuizScreen::instance().Get(), nullptr);
    ASSERT_NE(JourneyScreen::instance().Get(), nullptr);
    // The headers hold the journeys of both tabs, Bia's and Ana's own; the tab only chooses which
    // of them are drawn.
    EXPECT_EQ(Names(JourneyScreen::journeyHeaders()),
              (std::vector<std::string>{"Jornada da Bia", "Vulcões", "xAbCy"}));
    EXPECT_EQ(Names(QuizScreen::quizHeaders()), std::vector<std::string>{"Sala da Ana"});

    // A tab of one page leaves the other's tab and list alone.
    Tap(Q("menu/btMy"));
    Settle();
    EXPECT_EQ(QuizScreen::mode(), "My");
    EXPECT_EQ(JourneyScreen::mode(), "Other");
    EXPECT_EQ(QuizListed("My"), std::vector<std::string>{"Sala da Ana"});
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{"Jornada da Bia"});

    // Marking one list stale leaves the other trusted.
    QuizScreen::SetNeedUpdateList(true);
    EXPECT_FALSE(JourneyScreen::needUpdateList());
    JourneyScreen::SetNeedUpdateList(true);
    // Now the other way round: clearing the quiz page's mark must not clear the journey page's.
    QuizScreen::SetNeedUpdateList(false);
    EXPECT_TRUE(JourneyScreen::needUpdateList());

    // Offline and back, each page fetches its own list again.
    Server::SetOfflineMode(true);
    driver->StepFrames(2);
    EXPECT_FALSE(QuizScreen::quizHeaders().has_value());
    EXPECT_FALSE(JourneyScreen::journeyHeaders().has_value());
    Server::SetOfflineMode(false);
    // Both pages fetch again by themselves once online, with no tap or opening. The clock moves
    // first to keep those calls within the server's limit per second.
    AdvanceServerClock(1000);
    Settle();
    EXPECT_EQ(Names(QuizScreen::quizHeaders()), std::vector<std::string>{"Sala da Ana"});
    EXPECT_EQ(Names(JourneyScreen::journeyHeaders()),
              (std::vector<std::string>{"Jornada da Bia", "Vulcões", "xAbCy"}));

    // The shared item menu names the item of the page it was opened from.
    engine::GameObject* list = engine::ScreenDriver::Find(Q("panelMy/list"));
    // The My panel chosen before going offline is filled again, with Ana's single quiz.
    ASSERT_TRUE(list && list->GetChildCount() == 1u);
    Tap(list->GetChild(0)->FindChild("btMenu")->GetPath());
    driver->StepSeconds(0.5);
    EXPECT_EQ(TextAt(P(kMenu, "top/name")), "Sala da Ana");
    EXPECT_TRUE(Shown(P(kMenu, "btDelete"))) << "Ana wrote it";
}

}  // namespace
}  // namespace vorn::test
