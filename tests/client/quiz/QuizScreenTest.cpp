// The quiz page of the home screen, the PIN entry and the item menu through
// their real scenes against the in-process server: the two tabs and the
// search, the two-column list, entering by PIN and its errors, the menu of
// one's own and of someone else's quiz, leaving, deleting, the offline block.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/quiz/CreateQuiz.h"
#include "client/quiz/QuizScreen.h"
#include "engine/assets/SceneCheck.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "tests/client/quiz/QuizClientFixture.h"

namespace vorn::test {
namespace {

// Prefixes a path with the page's scroll content, so C("menu/btMy") gives
// "UI/Home/QuizScreen/ScrollUI/ScrollContent/menu/btMy".
std::string C(const std::string& rest) {
    return std::string("UI/Home/QuizScreen/ScrollUI/ScrollContent/") + rest;
}

class QuizScreenTest : public QuizClientTest {
  protected:
    // The right option is counted from zero: index 1 is "8" in the first question and "Brasília"
    // in the second.
    static JSON TwoQuestions() {
        return JSON::List(
            {Question("Quanto é \\(2^3\\)?", JSON::List({"6", "8", "9"}), 1),
             Question("Capital do Brasil?", JSON::List({"Rio", "Brasília", "Recife"}), 1)});
    }
    // Bia writes "Sala da Bia"; Ana writes two of her own and enters Bia's.
    void TwoAuthors() {
        // The order of the two sign-ups matters: SignUpAs logs out the session before it, so Ana
        // is the signed-in user when this returns and "My" means her quizzes. It opens home but
        // not the quiz page, so tests call OpenQuizPage next.
        SignUpAs("bia@example.com", "Bia");
        biaPin = SaveThroughServer(QuizRecord("Sala da Bia", TwoQuestions()));
        SignUpAs("ana@example.com", "Ana");
        // anaPins keeps the order of saving: [0] is "xAbCy", [1] is "Frações". The list shows them
        // the other way round, so entry 0 of "My" belongs to anaPins[1].
        anaPins.push_back(SaveThroughServer(QuizRecord("xAbCy", TwoQuestions())));
        anaPins.push_back(SaveThroughServer(QuizRecord("Frações", TwoQuestions())));
        // Entering is what puts Bia's quiz among the ones Ana sees under "Other"; the call goes to
        // the server without the page taking part.
        ASSERT_EQ(CallAndWait("enterQuiz", JSON::Rec({{"pin", biaPin}})).errors, 0);
    }
    // The names the open tab lists, in order.
    static std::vector<std::string> Listed(const std::string& mode) {
        std::vector<std::string> names;
        // A panel that can't be found and a list without entries both give an empty vector.
        engine::GameObject* list = engine::ScreenDriver::Find(C("panel" + mode + "/list"));
        if (!list) return names;
        for (std::size_t i = 0; i < list->GetChildCount(); ++i) {
            engine::GameObject* name = list->GetChild(i)->FindChild("name");
            // The "?" holds the place of an entry without a name, so the other names keep their
            // positions and a comparison shows which one is wrong.
            names.push_back(name ? name->GetComponent<engine::Text>()->GetText() : "?");
        }
        return names;
    }
    static std::string Entry(const std::string& mode, int k) {
        return C("panel" + mode + "/list/btQuiz") + (k ? " (" + std::to_string(k) + ")" : "");
    }
    // Finds an entry by its place among the list's children, counted from zero and not by object
    // name; null when the list is missing or k is past the end.
    static engine::GameObject* EntryObject(const std::string& mode, std::size_t k) {
        engine::GameObject* list = engine::ScreenDriver::Find(C("panel" + mode + "/list"));
        return list && k < list->GetChildCount() ? list->GetChild(k) : nullptr;
    }
    static bool PanelOpen(const std::string& mode) {
        // Reads the page's own record of its sub-screens, so it tells whether the panel counts as
        // open and not merely whether its object is active. No page, no such panel or a null one
        // all count as closed.
        QuizScreen* page = QuizScreen::instance().Get();
        if (!page) return false;
        auto it = page->screens.find("panel" + mode);
        return it != page->screens.end() && it->second && it->second->isOpen;
    }
    // Opens the item menu of the k-th entry of the open tab.
    void OpenMenuOf(const std::string& mode, std::size_t k) {
        // Takes the button's path from the entry object itself, so the tap doesn't depend on how
        // entries are named. A failed ASSERT here leaves only this helper; the calling test runs
        // on.
        engine::GameObject* entry = EntryObject(mode, k);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(driver->Tap(entry->FindChild("btMenu")->GetPath())) << driver->GetLastError();
        driver->StepSeconds(0.5);
        ASSERT_TRUE(RootOpen(QuizScreen::MENU_SCREEN));
    }
    static bool LoadingShown(const std::string& mode) {
        return Shown(C("panel" + mode + "/loadingList"));
    }

    // Both are filled by TwoAuthors and stay empty in tests that don't call it.
    std::string biaPin;
    std::vector<std::string> anaPins;
};

TEST_F(QuizScreenTest, TheScenesCheckCleanAndHoldEveryPathThePageUses) {
    for (const char* file :
         {"screens/QuizScreen.json", "screens/QuizScreenEntry.json", "screens/PinEnterScreen.json",
          "screens/QuizItemMenu.json", "screens/QuizAnswer.json", "screens/QuizEnd.json"}) {
        // Issues are added as failures one by one instead of asserted, so one run reports the
        // problems of all six scenes.
        const engine::SceneIssues issues = engine::SceneCheck::Run(file);
        for (const auto& issue : issues.GetAll()) ADD_FAILURE() << issue.ToString();
    }
    // The second half walks through a tab, the item menu and the PIN pop-up so that the page looks
    // up its paths; the log count at the end then catches lookups that failed.
    TwoAuthors();
    OpenQuizPage();
    Tap(C("menu/btMy"));
    OpenMenuOf("My", 0);
    Tap(P(kMenu, "top/btClose"));
    Tap(C("btEnterQuiz"));
    EXPECT_EQ(CountClientLogStartingWith("QuizScreen: "), 0) << "a path the scene lacks";
}

TEST_F(QuizScreenTest, TheTabsSplitMineFromOthersAndTheSearchFilters) {
    TwoAuthors();
    OpenQuizPage();
    ASSERT_TRUE(Current("Home"));
    EXPECT_EQ(QuizScreen::mode(), "Other") << "the first opening";
    EXPECT_TRUE(PanelOpen("Other"));
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{"Sala da Bia"});
    EXPECT_FALSE(LoadingShown("Other"));
    // Both lambdas look the object up again on each call, so they read the state after the latest
    // tap.
    auto tabColour = [](const char* tab) {
        return engine::ScreenDriver::Find(C(std::string("menu/") + tab + "/Text"))
            ->GetComponent<engine::Text>()
            ->GetColor();
    };
    auto underScale = [](const char* tab) {
        return engine::ScreenDriver::Find(C(std::string("menu/") + tab + "/under"))
            ->GetTransform()
            ->GetLocalScale()
            .x;
    };
    // The open tab has the full colour and an underline scaled to 1; the closed one has the other
    // colour and an underline scaled to 0 in x.
    EXPECT_EQ(tabColour("btOther"), Global::HexColor("171F32"));
    EXPECT_EQ(tabColour("btMy"), Global::HexColor("171F3277"));
    EXPECT_EQ(underScale("btOther"), 1.f);
    EXPECT_EQ(underScale("btMy"), 0.f);
    Shot("tab-other");

    // Counted after the list has loaded, so the check further down covers just the tab change and
    // the searches.
    const int before = Server::numRequests();
    Tap(C("menu/btMy"));
    EXPECT_TRUE(PanelOpen("My"));
    EXPECT_FALSE(PanelOpen("Other"));
    EXPECT_EQ(Listed("My"), (std::vector<std::string>{"Frações", "xAbCy"}));
    EXPECT_EQ(underScale("btMy"), 1.f);
    Shot("tab-my");
    // The search text abc finds xAbCy; an empty one keeps all.
    Type(C("searchField"), "abc");
    // The match ignores case: "abc" finds "xAbCy" in the middle of the name.
    EXPECT_EQ(Listed("My"), std::vector<std::string>{"xAbCy"});
    Type(C("searchField"), "zzz");
    EXPECT_EQ(Listed("My"), std::vector<std::string>{});
    // Type empties the field before typing, so an empty text is how a test clears the search.
    Type(C("searchField"), "");
    EXPECT_EQ(Listed("My").size(), 2u);
    EXPECT_EQ(Server::numRequests(), before) << "tabs and search never call the server";
    // The mode is kept between openings; the search is cleared.
    Type(C("searchField"), "abc");
    // Opens the page again while "abc" is still in the field; without that text the check for an
    // empty field would prove nothing.
    QuizScreen::instance()->OpenScreen();
    EXPECT_EQ(QuizScreen::mode(), "My");
    EXPECT_EQ(Field(C("searchField"))->GetText(), "");
}

TEST_F(QuizScreenTest, TheTwoColumnLayout) {
    // Ana starts with no quizzes here, which gives the height of an empty list before three are
    // saved.
    SignUpAs("ana@example.com", "Ana");
    OpenQuizPage();
    Tap(C("menu/btMy"));
    auto listHeight = [] {
        return engine::ScreenDriver::Find(C("panelMy/list"))->GetTransform()->GetSizeDelta().y;
    };
    EXPECT_EQ(listHeight(), 100.f) << "no entries";
    for (const char* name : {"Um", "Dois", "Tres"}) {
        SaveThroughServer(QuizRecord(name, TwoQuestions()));
    }
    // The quizzes were saved through the server client, not the editor, so the page has to be told
    // to update its list.
    QuizScreen::instance()->CheckAndUpdateList(true);
    Settle();
    ASSERT_EQ(Listed("My").size(), 3u);
    // The height is read from a drawn entry, so the expected positions follow the entry scene if
    // its size changes.
    const float h = EntryObject("My", 0)->GetTransform()->GetSizeDelta().y;
    struct Case {
        std::size_t k;
        float pivotX;
        float y;
    };
    // Entries fill rows of two: 0 and 1 share the first row, 2 begins the second. Even entries
    // have their pivot on the right edge, odd ones on the left. With h = 200 the third entry would
    // sit at y = -205.
    const Case cases[] = {{0, 1.f, 0.f}, {1, 0.f, 0.f}, {2, 1.f, -(h + 5.f)}};
    for (const Case& c : cases) {
        engine::RectTransform* rect = EntryObject("My", c.k)->GetTransform();
        EXPECT_EQ(rect->GetPivot().x, c.pivotX) << c.k;
        EXPECT_EQ(rect->GetPivot().y, 1.f) << c.k;
        EXPECT_EQ(rect->GetAnchoredPosition().y, c.y) << c.k;
    }
    // Three entries need two rows, and each row counts its gap of 5, the last one too: h = 200
    // would give 410.
    EXPECT_EQ(listHeight(), 2.f * (h + 5.f));
    EXPECT_EQ(engine::ScreenDriver::Find(C("panelMy/list"))->GetTransform()->GetSizeDelta().x,
              720.f);
}

TEST_F(QuizScreenTest, EnteringByPinWithItsErrors) {
    TwoAuthors();
    // Caio has written and entered nothing, so whatever his list holds at the end comes from the
    // PIN he enters here.
    SignUpAs("caio@example.com", "Caio");
    OpenQuizPage();
    Tap(C("btEnterQuiz"));
    ASSERT_TRUE(RootOpen(QuizScreen::PIN_ENTER_SCREEN));
    EXPECT_EQ(TextAt(P(kPin, "InputField/Placeholder")), "Digite o PIN da sala");
    // Even with a right PIN typed, btClose must only close the pop-up.
    Type(P(kPin, "InputField"), biaPin);
    Shot("pin-entry");
    Tap(P(kPin, "btClose"));
    driver->StepSeconds(0.5);

    // 5 or 7 characters: refused without a request.
    for (const std::string& pin : {biaPin.substr(0, 5), biaPin + "X"}) {
        // The PIN has six characters, so the loop tries one too short and one too long.
        Tap(C("btEnterQuiz"));
        Type(P(kPin, "InputField"), pin);
        const int before = Server::numRequests();
        Tap(P(kPin, "btYes"));
        ASSERT_TRUE(Msg::IsOpen()) << pin;
        EXPECT_EQ(Msg::GetTitle(), "");
        // AnswerMsg also closes the box, which leaves the screen free for the next round; the
        // title has to be read before it.
        EXPECT_EQ(AnswerMsg(), "PIN inválido");
        EXPECT_EQ(Server::numRequests(), before) << pin;
        EXPECT_FALSE(Global::isLoadScreenOpen());
    }
    // An unknown PIN: the server's message; nothing else changes.
    Tap(C("btEnterQuiz"));
    // Six characters pass the length check, so this one reaches the server and brings back its own
    // message.
    Type(P(kPin, "InputField"), "ZZZZZZ");
    Tap(P(kPin, "btYes"));
    Settle();
    EXPECT_EQ(AnswerMsg(), "Sala não encontrada");
    EXPECT_TRUE(Current("Home"));

    // Closing the pop-up sends nothing.
    Tap(C("btEnterQuiz"));
    Tap(P(kPin, "btClose"));
    driver->StepSeconds(0.5);
    EXPECT_FALSE(RootOpen(QuizScreen::PIN_ENTER_SCREEN));

    // A right PIN enters and plays; the list is fetched again afterwards.
    Tap(C("btEnterQuiz"));
    Type(P(kPin, "InputField"), biaPin);
    Tap(P(kPin, "btYes"));
    Settle();
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    EXPECT_TRUE(Current("QuizAnswer"));
    // Entering changes which quizzes the user has, so the page must mark its list as out of date.
    EXPECT_TRUE(QuizScreen::needUpdateList());
    // Asks the server directly: the entry must be stored there, not just shown by the client.
    const Outcome list = CallAndWait("getQuizzes");
    ASSERT_EQ(list.value.Count(), 1u);
    EXPECT_EQ(list.value[0]["name"].Str(), "Sala da Bia");
}

TEST_F(QuizScreenTest, TheMenuOfOnesOwnQuizAndOfSomeoneElses) {
    TwoAuthors();
    OpenQuizPage();
    // Someone else's: share and leave only.
    OpenMenuOf("Other", 0);
    EXPECT_EQ(TextAt(P(kMenu, "top/name")), "Sala da Bia");
    EXPECT_EQ(TextAt(P(kMenu, "top/pin")), "PIN: " + biaPin);
    // One row per menu button, with its expected visibility on someone else's quiz and on one's
    // own; the table is used for both menus.
    struct Shown_ {
        const char* button;
        bool other;
        bool own;
    };
    const Shown_ shown[] = {{"btShare", true, true},
                            {"btEdit", false, true},
                            {"btDashboard", false, true},
                            {"btDelete", false, true},
                            {"btLeave", true, false}};
    for (const Shown_& s : shown) EXPECT_EQ(Shown(P(kMenu, s.button)), s.other) << s.button;
    // Hidden buttons leave no gap: leave follows share.
    const float shareY =
        engine::ScreenDriver::Find(P(kMenu, "btShare"))->GetTransform()->GetAnchoredPosition().y;
    const float leaveY =
        engine::ScreenDriver::Find(P(kMenu, "btLeave"))->GetTransform()->GetAnchoredPosition().y;
    const float rowH =
        engine::ScreenDriver::Find(P(kMenu, "btShare"))->GetTransform()->GetSizeDelta().y;
    // Stacked closely, the two are about one row apart. If the three hidden buttons kept their
    // places between them, the distance would be at least four rows, well over the limit of 1.5.
    EXPECT_LT(shareY - leaveY, rowH * 1.5f);

    // Share online: the sheet opens, then the menu closes.
    Tap(P(kMenu, "btShare"));
    driver->StepSeconds(0.5);
    ASSERT_EQ(shared->shares.size(), 1u);
    EXPECT_EQ(shared->shares[0].first, "Venha conferir essa sala!");
    // The challenge names the signed-in user, Ana, who shares it, and not Bia, who wrote the quiz.
    EXPECT_EQ(shared->shares[0].second, "Ana te desafiou para a sala Sala da Bia (" + biaPin +
                                            ")!\nVamos jogar?\n" + CreateQuiz::ShareLink(biaPin));
    EXPECT_TRUE(CreateQuiz::ShareLink(biaPin).starts_with("https://"));
    EXPECT_TRUE(CreateQuiz::ShareLink(biaPin).ends_with("/share?type=quiz&pin=" + biaPin));
    EXPECT_FALSE(RootOpen(QuizScreen::MENU_SCREEN));

    // One's own: share, edit, dashboard, delete.
    Tap(C("menu/btMy"));
    OpenMenuOf("My", 0);
    for (const Shown_& s : shown) EXPECT_EQ(Shown(P(kMenu, s.button)), s.own) << s.button;
    // Without a dashboard to open (the app links one): a message instead.
    QuizScreen::SetOnOpenDashboard(nullptr);
    Tap(P(kMenu, "btDashboard"));
    driver->StepSeconds(0.5);
    EXPECT_EQ(AnswerMsg(), QuizScreen::DASHBOARD_MISSING);
    std::string opened;
    QuizScreen::SetOnOpenDashboard([&](const std::string& id) { opened = id; });
    OpenMenuOf("My", 0);
    Tap(P(kMenu, "btDashboard"));
    // Checked on its own because two empty ids would also compare equal in the next line.
    EXPECT_FALSE(opened.empty());
    // The headers cover both tabs, and the first of them is also entry 0 of "My", whose menu was
    // opened.
    EXPECT_EQ(opened, QuizScreen::quizHeaders()->front()["id"].Str());
}

TEST_F(QuizScreenTest, TheAuthorDeletesAfterConfirmingAndThePlayerLeaves) {
    TwoAuthors();
    OpenQuizPage();
    Tap(C("menu/btMy"));
    OpenMenuOf("My", 0);
    Tap(P(kMenu, "btDelete"));
    driver->StepSeconds(0.5);
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetTitle(), "Deletar Sala");
    EXPECT_EQ(Msg::GetText(), "Está certo disso?");
    // No: nothing is deleted.
    Tap("UI/Msg/boxMsg/btNo");
    driver->StepSeconds(0.5);
    EXPECT_EQ(Listed("My").size(), 2u);
    OpenMenuOf("My", 0);
    Tap(P(kMenu, "btDelete"));
    driver->StepSeconds(0.5);
    Tap("UI/Msg/boxMsg/btYes");
    Settle();
    // Entry 0 was "Frações", so "xAbCy" is the one left.
    EXPECT_EQ(Listed("My"), std::vector<std::string>{"xAbCy"});
    // Its PIN is anaPins[1]; NOTFOUND shows that the quiz is gone from the server as well as from
    // the list.
    EXPECT_EQ(CallAndWait("enterQuiz", JSON::Rec({{"pin", anaPins[1]}})).error["type"].Str(),
              "NOTFOUND");

    Tap(C("menu/btOther"));
    OpenMenuOf("Other", 0);
    // Leaving takes effect without a confirming tap, unlike deleting.
    Tap(P(kMenu, "btLeave"));
    Settle();
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{});
    // Ana began with three headers; one deleted and one left leaves "xAbCy".
    EXPECT_EQ(QuizScreen::quizHeaders()->size(), 1u);
}

// The menu hides edit and delete on someone else's quiz, so the test calls the methods directly to
// reach the server's refusal.
TEST_F(QuizScreenTest, AnotherUserCannotEditOrDeleteAQuiz) {
    TwoAuthors();
    // Ana against Bia's quiz: the server refuses, the message shows.
    CreateQuiz::EditQuiz(biaPin);
    Settle();
    EXPECT_EQ(AnswerMsg(), "Apenas o autor pode alterar esta sala.");
    EXPECT_FALSE(Current("CreateQuiz"));
    OpenQuizPage();
    QuizScreen::instance()->DeleteQuiz(biaPin);
    driver->StepSeconds(0.5);
    // Tapped by path because this yes only confirms; the refusal comes in a second message after
    // the server has answered.
    Tap("UI/Msg/boxMsg/btYes");
    Settle();
    EXPECT_EQ(AnswerMsg(), "Apenas o autor pode alterar esta sala.");
    EXPECT_FALSE(Global::isLoadScreenOpen());
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{"Sala da Bia"}) << "the list is unchanged";
}

TEST_F(QuizScreenTest, OfflineThePageShowsItsBlockAndRefusesEveryAction) {
    TwoAuthors();
    OpenQuizPage();
    ASSERT_EQ(Listed("Other").size(), 1u);
    Server::SetOfflineMode(true);
    // The page gets two frames to react to the change of mode before it is checked.
    driver->StepFrames(2);
    auto* block = engine::ScreenDriver::Find("UI/Home/QuizScreen/offlineBlock")
                      ->GetComponent<engine::Canvas>();
    EXPECT_TRUE(block->IsEnabled());
    // No value means that no list is held, which differs from a fetched list with no quizzes in
    // it.
    EXPECT_FALSE(QuizScreen::quizHeaders().has_value()) << "emptied while offline";
    EXPECT_FALSE(LoadingShown("Other"));
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{});

    const int before = Server::numRequests();
    const std::string offline = Server::OFFLINE_MESSAGE;
    struct Action {
        const char* what;
        std::function<void()> run;
    };
    // The actions are called directly instead of tapped, so each method has to refuse by itself
    // and can't rely on the block over the page.
    const Action actions[] = {
        {"enter by PIN", [&] { QuizScreen::instance()->BtEnterQuiz(); }},
        {"enter a PIN", [&] { QuizScreen::EnterQuiz(biaPin); }},
        {"play", [&] { QuizScreen::PlayQuiz(biaPin); }},
        {"create", [&] { QuizScreen::instance()->BtCreateQuiz(); }},
        {"edit", [&] { QuizScreen::EditQuiz(anaPins[0]); }},
        {"delete", [&] { QuizScreen::instance()->DeleteQuiz(anaPins[0]); }},
        {"leave", [&] { QuizScreen::instance()->ExitQuiz(biaPin); }},
    };
    for (const Action& a : actions) {
        a.run();
        driver->StepSeconds(0.3);
        ASSERT_TRUE(Msg::IsOpen()) << a.what;
        // Closing the message here means that the next action's check can't be met by a box left
        // over from this one.
        EXPECT_EQ(AnswerMsg(), offline) << a.what;
        EXPECT_FALSE(RootOpen(QuizScreen::PIN_ENTER_SCREEN)) << a.what;
        EXPECT_FALSE(Current("CreateQuiz")) << a.what;
    }
    EXPECT_EQ(Server::numRequests(), before) << "nothing sent offline";
    Shot("offline");

    // Share offline keeps the menu open; the dashboard is refused too.
    QuizScreen::instance()->OpenQuizMenu(JSON::Rec(
        {{"id", "1"}, {"pin", biaPin}, {"name", "Sala da Bia"}, {"admin_id", Server::id()}}));
    driver->StepSeconds(0.5);
    // The menu was opened with a handmade record since the offline list has no entries to tap.
    // After a refused share it stays open, whereas a successful one closes it.
    Tap(P(kMenu, "btShare"));
    EXPECT_EQ(AnswerMsg(), offline);
    EXPECT_TRUE(RootOpen(QuizScreen::MENU_SCREEN));
    EXPECT_TRUE(shared->shares.empty());

    // Back online, the list is fetched again at once.
    const int offlineCount = Server::numRequests();
    Server::SetOfflineMode(false);
    Settle();
    // Exactly one request: coming back online must not fetch the list twice.
    EXPECT_EQ(Server::numRequests(), offlineCount + 1);
    EXPECT_FALSE(block->IsEnabled());
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{"Sala da Bia"});
}

TEST_F(QuizScreenTest, TheBackKeyClosesAnOpenPopupFirst) {
    TwoAuthors();
    OpenQuizPage();
    // The result tells the caller whether a pop-up was there to close, so false leaves the back
    // key free for something else.
    EXPECT_FALSE(QuizScreen::ClosePopup()) << "none open";
    Tap(C("btEnterQuiz"));
    EXPECT_TRUE(QuizScreen::ClosePopup());
    driver->StepSeconds(0.5);
    EXPECT_FALSE(RootOpen(QuizScreen::PIN_ENTER_SCREEN));
    OpenMenuOf("Other", 0);
    EXPECT_TRUE(QuizScreen::ClosePopup());
    driver->StepSeconds(0.5);
    EXPECT_FALSE(RootOpen(QuizScreen::MENU_SCREEN));
}

TEST_F(QuizScreenTest, AFailedListFetchDrawsTheListEmptyWithoutALoadingIndicator) {
    SignUpAs("ana@example.com", "Ana");
    // Every quiz call of this second refused: the server's clock stands.
    for (int i = 0; i < 20; ++i) CallAndWait("getQuizzes");
    // After the twenty calls of the loop this one is refused too, so the page's own fetch, made
    // while the server's clock stands still, fails the same way.
    ASSERT_EQ(CallAndWait("getQuizzes").error["type"].Str(), "TOOMANYREQUESTS");
    OpenQuizPage();
    EXPECT_FALSE(Msg::IsOpen()) << "the list's own error handler: no message";
    EXPECT_FALSE(LoadingShown("Other"));
    EXPECT_EQ(Listed("Other"), std::vector<std::string>{});
    // The next drawing the user asks for fetches again and succeeds.
    AdvanceServerClock(2000);
    const int before = Server::numRequests();
    // With a list in memory a tab change sends nothing; after the failed fetch none is held, so
    // the same tap sends one request.
    Tap(C("menu/btMy"));
    Settle();
    EXPECT_EQ(Server::numRequests(), before + 1);
    EXPECT_TRUE(QuizScreen::quizHeaders().has_value());
}

}  // namespace
}  // namespace vorn::test
