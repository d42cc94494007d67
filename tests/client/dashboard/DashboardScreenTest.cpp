// The author's dashboard through its real scene against the in-process
// server: players answer a quiz, the author opens its dashboard, and every
// figure on the screens agrees with a count of the answers made here. The
// screens are also drawn offscreen.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/dashboard/DashboardChart.h"
#include "client/ui/ButtonUI.h"
#include "engine/assets/SceneCheck.h"
#include "tests/client/dashboard/DashboardFixture.h"

namespace vorn::test {
namespace {

// Who answered what, in the order they play; the right options are 0, 0
// and 2.
struct Player {
    const char* email;
    const char* name;
    // One option index per question, in the order of kRight.
    std::vector<int> answers;
};
// These answers give 3, 2 and 3 right per question, and 3, 2, 1 and 2 hits for Bia, Caio, Duda and
// Enzo. The differing counts let a swapped question or player show up in the checks.
const std::vector<Player> kPlayers = {
    {"bia@example.com", "Bia", {0, 0, 2}},
    {"caio@example.com", "Caio", {0, 0, 0}},
    {"duda@example.com", "Duda", {1, 1, 2}},
    {"enzo@example.com", "Enzo", {0, 2, 2}},
};
// Has to match the correct_option values in CreateQuiz, since the expected figures are counted
// from here and not asked from the server.
constexpr int kRight[] = {0, 0, 2};

// Each test makes its data on the server, in the order CreateQuiz, PlayAll, Open, or hands
// hand-made records straight to the dashboard. CreateQuiz must come first, as it fills the pin
// that the players use and the id that Open uses. The server calls run under whichever token was
// set last, so the helpers that need the author set Ana's.
class DashboardScreenTest : public DashboardFixture {
  protected:
    // Ana's quiz of three multiple-choice questions.
    void CreateQuiz() {
        // The quiz must belong to Ana, because the dashboard is refused to anyone but the author.
        Server::SetToken(ana);
        const JSON q = JSON::Parse(R"({"name": "Sala do painel", "image": null, "questions": [
            {"question": "Capital do Brasil?", "correct_option": 0,
             "options": ["Brasília", "Rio", "Recife"]},
            {"question": "O Sol é uma...", "correct_option": 0,
             "options": ["estrela", "planeta", "lua"]},
            {"question": "Quanto é 2 + 2?", "correct_option": 2, "options": ["3", "5", "4"]}]})");
        Outcome saved = CallAndWait("setQuiz", q);
        ASSERT_EQ(saved.calls, 1) << saved.error.ToString();
        // The id opens the dashboard; the pin is what the players and deleteQuiz use.
        quizId = saved.value["id"].Str();
        pin = saved.value["pin"].Str();
    }

    void PlayAll() {
        for (const Player& p : kPlayers) {
            // Account signs the player in on the server, and the returned token makes the calls
            // below count as that player's.
            Server::SetToken(Account(p.email, p.name));
            Outcome start = CallAndWait("playQuiz", JSON::Rec({{"pin", pin}}));
            ASSERT_EQ(start.calls, 1) << start.error.ToString();
            for (int a : p.answers) {
                Outcome r = CallAndWait("answerQuestion", JSON::Rec({{"pin", pin}, {"answer", a}}));
                ASSERT_EQ(r.calls, 1) << r.error.ToString();
                // Moves the server's time on by 1000 after each answer, so the answers do not all
                // fall on one instant.
                AdvanceServerClock(1000);
            }
        }
        // Back to the author; with Enzo's token the dashboard would not open.
        Server::SetToken(ana);
    }

    void Open() {
        OpenWith([&] { Dashboard::OpenDasboardQuiz(quizId); });
    }

    std::string quizId;
    std::string pin;
};

TEST_F(DashboardScreenTest, TheSceneChecksClean) {
    for (const char* file :
         {"screens/Dashboard.json", "screens/DashboardParticipant.json",
          "screens/DashboardParticipantOption.json", "screens/DashboardMore.json",
          "screens/dashboard/Phase.json", "screens/dashboard/PhaseAnswers.json"}) {
        SCOPED_TRACE(file);
        const engine::SceneIssues issues = engine::SceneCheck::Run(file);
        // Adds a failure for each issue without stopping, so one run reports the issues of the six
        // files together.
        for (const auto& issue : issues.GetAll()) ADD_FAILURE() << issue.ToString();
    }
}

// Walks the overview, one question and one participant in a single session, since part of what it
// checks is that the overview keeps its state in between. Expected values are counted from
// kPlayers and kRight as it goes.
TEST_F(DashboardScreenTest, FiguresOnEveryScreenAgreeWithACountOfTheAnswers) {
    CreateQuiz();
    PlayAll();
    Open();
    const std::size_t n = kPlayers.size();
    EXPECT_EQ(Text(P(kOverview, "thumb/name")), "Sala do painel");
    EXPECT_FALSE(Shown(P(kOverview, "msgEmpty")));
    EXPECT_EQ(Dashboard::instance()->mode(), Dashboard::RESULTS);
    EXPECT_TRUE(Shown(P(kOverview, "ScrollResults")));
    EXPECT_FALSE(Shown(P(kOverview, "ScrollParticipants")));

    // Results: "right / participants" per question, and the same in the chart.
    std::vector<int> counted;
    for (std::size_t q = 0; q < 3; ++q) {
        int right = 0;
        // The comparison adds 1 for a right answer and 0 otherwise. For the second question Bia
        // and Caio chose 0, so the text must read "2 / 4".
        for (const Player& p : kPlayers) right += p.answers[q] == kRight[q];
        counted.push_back(right);
        const std::string item =
            "ScrollResults/ScrollContent/questionsList/questionItem (" + std::to_string(q) + ")/";
        EXPECT_EQ(Text(P(kOverview, item + "title")), "Pergunta " + std::to_string(q + 1));
        EXPECT_EQ(Text(P(kOverview, item + "question/num")),
                  std::to_string(right) + " / " + std::to_string(n));
        // The line separates two questions, so with three of them it belongs to indexes 0 and 1.
        EXPECT_EQ(Shown(P(kOverview, item + "under")), q != 2) << "no line under the last";
    }
    EXPECT_FALSE(Shown(P(kOverview, "ScrollResults/ScrollContent/questionsList/questionItem (3)")));
    auto* chart = engine::ScreenDriver::Find(P(kOverview, "ScrollResults/ScrollContent/chart"))
                      ->GetComponent<DashboardChart>();
    // Stops the test on a mismatch, as the loop below indexes the bars by the counted questions.
    ASSERT_EQ(chart->bars().size(), counted.size());
    for (std::size_t q = 0; q < counted.size(); ++q) {
        EXPECT_EQ(chart->bars()[q].count, std::to_string(counted[q]));
        EXPECT_EQ(chart->bars()[q].label, "P" + std::to_string(q + 1));
    }
    // Each bar fills its track by the share of participants who got it right.
    for (std::size_t q = 0; q < 3; ++q) {
        // "%s" stands for the part's name: for the first question the lambda turns it into "bar
        // (0)" or "track (0)".
        const std::string at =
            P(kOverview, "ScrollResults/ScrollContent/chart/") + "%s (" + std::to_string(q) + ")";
        const auto height = [&](const char* part) {
            std::string path = at;
            path.replace(path.find("%s"), 2, part);
            return engine::ScreenDriver::Find(path)->GetTransform()->GetSizeDelta().y;
        };
        // Heights are compared as a ratio, so the track's own size does not matter: 3, 2 and 3
        // right of 4 give 0.75, 0.5 and 0.75.
        EXPECT_NEAR(height("bar") / height("track"), float(counted[q]) / float(n), 1e-4)
            << "question " << q;
    }
    const engine::PixelBuffer results = Draw("dashboard_results");
    // The tallest bar is drawn green; the selected tab's underline dark.
    const std::string bar = P(kOverview, "ScrollResults/ScrollContent/chart/bar (0)");
    // Samples the middle of the bar and compares the channels with each other, so an exact shade
    // is not required.
    const engine::Rgba8 green = Pixel(results, bar);
    EXPECT_GT(green.g, green.r);
    EXPECT_GT(green.g, green.b);
    EXPECT_LT(Pixel(results, P(kOverview, "menu/btResults/under")).r, 60);

    // Participants: in the order they played, folded, with their hits.
    Tap(P(kOverview, "menu/btParticipants"));
    EXPECT_EQ(Dashboard::instance()->mode(), Dashboard::PARTICIPANTS);
    EXPECT_FALSE(Shown(P(kOverview, "ScrollResults")));
    for (std::size_t i = 0; i < n; ++i) {
        int hits = 0;
        // Caio's answers 0, 0, 0 against 0, 0, 2 give 2 hits.
        for (std::size_t q = 0; q < 3; ++q) hits += kPlayers[i].answers[q] == kRight[q];
        const std::string entry =
            "ScrollParticipants/ScrollContent/participant (" + std::to_string(i) + ")/";
        EXPECT_EQ(Text(P(kOverview, entry + "name")), kPlayers[i].name);
        // Text can read the value even though the block around it is still folded, which the next
        // check confirms.
        EXPECT_EQ(Text(P(kOverview, entry + "dados/corrects/value")), std::to_string(hits));
        EXPECT_FALSE(Shown(P(kOverview, entry + "dados"))) << "starts folded";
    }
    // Index 1 is Caio. The entry opened here is used again after the visit to the question screen.
    const std::string second = "ScrollParticipants/ScrollContent/participant (1)/";
    Tap(P(kOverview, second + "btOpen"));
    EXPECT_TRUE(Shown(P(kOverview, second + "dados")));
    // Unfolding must also change the entry's own height, not just show its details.
    EXPECT_EQ(
        engine::ScreenDriver::Find(P(kOverview, "ScrollParticipants/ScrollContent/participant (1)"))
            ->GetTransform()
            ->GetSizeDelta()
            .y,
        Dashboard::kOpenParticipant);
    Draw("dashboard_participants");

    // One question: who chose which option.
    Tap(P(kOverview, "menu/btResults"));
    TapAndWait(P(kOverview, "ScrollResults/ScrollContent/questionsList/questionItem (1)"),
               "questionScreen");
    EXPECT_EQ(Text(P(kQuestion, "topo/title")), "Pergunta 2");
    const std::string cont = "Scroll/ScrollContent/optionCont (";
    EXPECT_EQ(Text(P(kQuestion, cont + "0)/btOption/option")), "estrela");
    // For the second question the names must be Bia and Caio, then Duda, then Enzo: counts of 2, 1
    // and 1 that make up the total of 4.
    for (int option = 0; option < 3; ++option) {
        std::vector<std::string> names;
        for (const Player& p : kPlayers) {
            if (p.answers[1] == option) names.push_back(p.name);
        }
        const std::string c = cont + std::to_string(option) + ")/";
        EXPECT_EQ(Text(P(kQuestion, c + "btOption/num")), std::to_string(names.size()));
        engine::GameObject* list =
            engine::ScreenDriver::Find(P(kQuestion, c + "Scroll/ScrollContent"));
        // Must hold before the loop takes children by index. It also rules out extra rows beyond
        // the expected names.
        ASSERT_EQ(list->GetChildCount(), names.size());
        for (std::size_t k = 0; k < names.size(); ++k) {
            EXPECT_EQ(list->GetChild(k)->FindChild("name")->GetComponent<engine::Text>()->GetText(),
                      names[k]);
        }
    }
    EXPECT_EQ(Text(P(kQuestion, "topo/total")), "Total: " + std::to_string(n));
    Tap(P(kQuestion, cont + "0)/btOption"));
    EXPECT_TRUE(Shown(P(kQuestion, cont + "0)/Scroll")));
    const engine::PixelBuffer question = Draw("dashboard_question");
    // Sampled near the button's lower edge instead of its centre, on the background colour.
    const engine::Rgba8 right = Pixel(question, P(kQuestion, cont + "0)/btOption"), 0.5f, 0.15f);
    const engine::Rgba8 wrong = Pixel(question, P(kQuestion, cont + "1)/btOption"), 0.5f, 0.15f);
    EXPECT_GT(right.g, right.r) << "the right option is green";
    EXPECT_GT(wrong.r, wrong.g) << "a wrong option is red";

    // Back to the overview, then one participant's answers.
    Dashboard::instance()->BtBack();
    EXPECT_TRUE(ChildOpen("overviewScreen"));
    Tap(P(kOverview, "menu/btParticipants"));
    // Entries start folded, so a rebuilt list would have lost the state of the tap made earlier.
    EXPECT_TRUE(Shown(P(kOverview, second + "dados"))) << "the overview was not rebuilt";
    TapAndWait(P(kOverview, second + "dados/btDetails"), "participantScreen");
    EXPECT_EQ(Text(P(kParticipant, "topo/name")), "Caio");
    for (std::size_t q = 0; q < 3; ++q) {
        const std::string item =
            "Scroll/ScrollContent/questionsList/questionPItem (" + std::to_string(q) + ")/";
        for (int k = 0; k < 3; ++k) {
            const std::string option = item + "subList/optionItem (" + std::to_string(k) + ")";
            // The chosen option is opaque and the others are dimmed to 0.3. Caio chose option 0
            // three times, so it is the bright one in each question, even in the third, where the
            // right one is 2.
            EXPECT_FLOAT_EQ(Alpha(P(kParticipant, option)),
                            k == kPlayers[1].answers[q] ? 1.f : 0.3f)
                << "question " << q << " option " << k;
        }
    }
    EXPECT_FALSE(Global::isLoadScreenOpen());
    Tap(P(kParticipant, "Scroll/ScrollContent/questionsList/questionPItem (0)/btOpen"));
    Draw("dashboard_participant");
}

// Opens a real dashboard first, so that the participants are loaded, and then fills the question
// and participant screens from hand-made records the server would not give for this quiz.
TEST_F(DashboardScreenTest, AUserNotAmongTheParticipantsCountsButIsNotListed) {
    CreateQuiz();
    PlayAll();
    Open();
    // As the Part's example: 3, 4 and 1 of 8 chose the options; one id is
    // nobody in the participants list.
    const std::string bia = ids["Bia"];
    const std::string caio = ids["Caio"];
    // The ids are joined in without quotes and so become JSON numbers. The first option's list
    // ends up with Bia, Caio and the unknown 999999.
    JSON detail = JSON::Parse(R"({"question": "Q?", "options": ["a", "b", "c"],
        "correct_option": 1, "answers": [[)" +
                              bia + "," + caio + R"(, 999999],
        [1, 2, 3, 4], [5]]})");
    Dashboard::instance()->FillQuestionScreen(detail, 0);
    driver->StepFrames(1);
    const std::string cont = "Scroll/ScrollContent/optionCont (0)/";
    // The number comes from the length of the answer list, while the rows below come from the
    // known participants: 3 counted, 2 listed.
    EXPECT_EQ(Text(P(kQuestion, cont + "btOption/num")), "3");
    EXPECT_EQ(
        engine::ScreenDriver::Find(P(kQuestion, cont + "Scroll/ScrollContent"))->GetChildCount(),
        2u);
    EXPECT_EQ(Text(P(kQuestion, "Scroll/ScrollContent/optionCont (1)/btOption/num")), "4");
    EXPECT_EQ(Text(P(kQuestion, "Scroll/ScrollContent/optionCont (2)/btOption/num")), "1");
    // 3 + 4 + 1, with the unknown user included.
    EXPECT_EQ(Text(P(kQuestion, "topo/total")), "Total: 8");

    // A true/false question reads "Verdadeiro" and "Falso" whatever its
    // stored options, on the question and on the participant screen.
    JSON yesNo = JSON::Parse(R"({"question": "Sim?", "options": ["Sim", "Não"],
        "correct_option": 0, "answers": [[], []]})");
    Dashboard::instance()->FillQuestionScreen(yesNo, 1);
    EXPECT_EQ(Text(P(kQuestion, cont + "btOption/option")), "Verdadeiro");
    EXPECT_EQ(Text(P(kQuestion, "Scroll/ScrollContent/optionCont (1)/btOption/option")), "Falso");
    // The same screen has just shown a question with three options, so the third block must be
    // hidden again when there are two.
    EXPECT_FALSE(Shown(P(kQuestion, "Scroll/ScrollContent/optionCont (2)")));
    JSON questions = JSON::Parse(R"([{"id": 7, "question": "Sim?", "options": ["Sim", "Não"],
        "correct_option": 1, "num_corrects": 0}, {"id": 8, "question": "Não?",
        "options": ["a", "b"], "correct_option": 0, "num_corrects": 0}])");
    engine::GameObject* list =
        engine::ScreenDriver::Find(P(kParticipant, "Scroll/ScrollContent/questionsList"));
    // No entry for question 8: nothing is drawn as chosen there.
    Dashboard::instance()->FillQuestionsPList(questions, list, JSON::Parse(R"({"7": 1})"));
    const std::string item = "Scroll/ScrollContent/questionsList/questionPItem (";
    EXPECT_EQ(Text(P(kParticipant, item + "0)/subList/optionItem (0)/option")), "Verdadeiro");
    EXPECT_EQ(Text(P(kParticipant, item + "0)/subList/optionItem (1)/option")), "Falso");
    EXPECT_FLOAT_EQ(Alpha(P(kParticipant, item + "0)/subList/optionItem (1)")), 1.f);
    // Question 8 has no entry, and a missing answer must not be read as option 0, so both options
    // stay dimmed.
    EXPECT_FLOAT_EQ(Alpha(P(kParticipant, item + "1)/subList/optionItem (0)")), 0.3f);
    EXPECT_FLOAT_EQ(Alpha(P(kParticipant, item + "1)/subList/optionItem (1)")), 0.3f);
    EXPECT_FALSE(Shown(P(kParticipant, item + "2)")));
}

// Open is called without PlayAll, so the server has the quiz but no answers to it.
TEST_F(DashboardScreenTest, AQuizWithNoParticipantsShowsTheEmptyMessage) {
    CreateQuiz();
    Open();
    EXPECT_TRUE(Shown(P(kOverview, "msgEmpty")));
    EXPECT_EQ(Text(P(kOverview, "msgEmpty")), "Ainda não há participantes nesta sala.");
    EXPECT_FALSE(Shown(P(kOverview, "ScrollResults/ScrollContent/questionsList")));
    EXPECT_FALSE(Shown(P(kOverview, "ScrollResults/ScrollContent/chart")));
    EXPECT_FALSE(Shown(P(kOverview, "ScrollResults/ScrollContent/chartTitle")));
    // The container must hold no entries at all, not merely hidden ones.
    EXPECT_EQ(engine::ScreenDriver::Find(P(kOverview, "ScrollParticipants/ScrollContent"))
                  ->GetChildCount(),
              0u);
    Draw("dashboard_empty");
}

// Thousands of participants would stall the phone if built at once: the
// lists come a page at a time, each page added by a button after the last.
TEST_F(DashboardScreenTest, LongListsComeAPageAtATime) {
    // Two full pages of 50 and a last one of 20, so both a full and a partial page are covered.
    const std::size_t n = 120;
    JSON people = JSON::List();
    JSON chose = JSON::List();
    for (std::size_t i = 0; i < n; ++i) {
        // Ids start at 1, and the answers below use the same ones, so each answer belongs to a
        // listed participant.
        people.Add(JSON::Rec({{"user_id", static_cast<std::int64_t>(i + 1)},
                              {"name", "Participante " + std::to_string(i + 1)},
                              {"thumbnail", ""},
                              {"dt_start", 0},
                              {"dt_end", 0},
                              {"number_hits", 1}}));
        chose.Add(JSON(static_cast<std::int64_t>(i + 1)));
    }
    // Hands the records straight to the dashboard, so 120 accounts need not be made on the server.
    Dashboard::ShowLoaded(Dashboard::Kind::Quiz, JSON::Parse(R"({"name": "Sala cheia",
        "image": "", "questions": [{"id": 1, "question": "Q?", "options": ["a", "b", "c"],
        "correct_option": 0, "num_corrects": 120}]})"),
                          people);
    driver->StepFrames(2);
    ASSERT_TRUE(ChildOpen("overviewScreen"));
    engine::GameObject* list =
        engine::ScreenDriver::Find(P(kOverview, "ScrollParticipants/ScrollContent"));
    // Counts entries switched on themselves, whether or not a parent is hidden, and leaves out the
    // button, which is a child of the same list.
    const auto entries = [](engine::GameObject* l) {
        std::size_t count = 0;
        for (engine::GameObject* child : l->GetChildren()) {
            count += child->IsActiveSelf() && child->GetName() != "btMore";
        }
        return count;
    };
    // Looks at the last child alone, so a button left in the middle of the list counts as missing.
    // Null means there is nothing more to load.
    const auto more = [](engine::GameObject* l) -> engine::GameObject* {
        engine::GameObject* last =
            l->GetChildCount() ? l->GetChild(l->GetChildCount() - 1) : nullptr;
        return last && last->IsActiveSelf() && last->GetName() == "btMore" ? last : nullptr;
    };
    // Entries shown and the button's text: 120 - 50 leaves 70, 120 - 100 leaves 20, and after the
    // last page there is no button.
    const std::pair<std::size_t, const char*> pages[] = {
        {50, "Ver mais (70)"}, {100, "Ver mais (20)"}, {120, nullptr}};
    for (const auto& [shown, label] : pages) {
        // One frame after the fill or the click, so that the list and its layout are up to date
        // before they are read.
        driver->StepFrames(1);
        EXPECT_EQ(entries(list), shown);
        engine::GameObject* button = more(list);
        // Both must be present or both absent. This guards the use of the button below and makes
        // the last page fail if a button is still there.
        ASSERT_EQ(button != nullptr, label != nullptr) << shown;
        if (!button) break;
        EXPECT_EQ(button->FindChild("label")->GetComponent<engine::Text>()->GetText(), label);
        // After the last entry.
        const auto last = engine::ScreenDriver::GetWorldRect(
            P(kOverview,
              "ScrollParticipants/ScrollContent/participant (" + std::to_string(shown - 1) + ")"));
        const auto at = engine::ScreenDriver::GetWorldRect(button->GetPath());
        ASSERT_TRUE(last && at);
        // World y grows upwards, so below means that the button's top edge is no higher than the
        // entry's bottom edge; half a unit allows for rounding.
        EXPECT_LE(at->y + at->height, last->y + 0.5f);
        // Fires the click on the component itself, so it does not depend on where the button lies
        // on the screen. The next turn of the loop checks the page it adds.
        button->GetComponent<ButtonUI>()->FireClick();
    }
    EXPECT_EQ(Text(P(kOverview, "ScrollParticipants/ScrollContent/participant (119)/name")),
              "Participante 120");

    // The participants under an option come the same way; all count.
    Dashboard::instance()->FillQuestionScreen(
        JSON::Rec({{"question", "Q?"},
                   {"options", JSON::Parse(R"(["a", "b", "c"])")},
                   {"correct_option", 0},
                   {"answers", JSON::Parse("[" + chose.ToString() + ", [], []]")}}),
        0);
    driver->StepFrames(1);
    const std::string cont = "Scroll/ScrollContent/optionCont (0)/";
    EXPECT_EQ(Text(P(kQuestion, cont + "btOption/num")), "120");
    EXPECT_EQ(Text(P(kQuestion, "topo/total")), "Total: 120");
    engine::GameObject* options =
        engine::ScreenDriver::Find(P(kQuestion, cont + "Scroll/ScrollContent"));
    // The number and the total already say 120 while 50 rows exist, so the figures must not be
    // taken from the rows.
    EXPECT_EQ(entries(options), 50u);
    ASSERT_NE(more(options), nullptr);
    // The second page brings the rows to 100; the button is looked up afresh, as it must be the
    // last child at that moment.
    more(options)->GetComponent<ButtonUI>()->FireClick();
    driver->StepFrames(1);
    EXPECT_EQ(entries(options), 100u);
}

TEST_F(DashboardScreenTest, AServerErrorOnADetailKeepsTheOverviewAndSaysWhy) {
    CreateQuiz();
    PlayAll();
    Open();
    // The quiz goes away while its dashboard is up.
    Outcome deleted = CallAndWait("deleteQuiz", JSON::Rec({{"pin", pin}}));
    ASSERT_EQ(deleted.calls, 1) << deleted.error.ToString();
    // Tap and not TapAndWait, which would wait for a question screen that must not open here.
    Tap(P(kOverview, "ScrollResults/ScrollContent/questionsList/questionItem (0)"));
    ASSERT_TRUE(Pump([] { return Msg::IsOpen(); }));
    EXPECT_EQ(Msg::GetText(), "Pergunta não encontrada");
    // The loading screen has to go on an error too, or it would cover the overview that stays
    // open.
    EXPECT_FALSE(Global::isLoadScreenOpen());
    EXPECT_TRUE(ChildOpen("overviewScreen"));
    EXPECT_FALSE(ChildOpen("questionScreen"));
}

TEST_F(DashboardScreenTest, OfflineTheDashboardDoesNotOpenNorAskTheServer) {
    CreateQuiz();
    // Set after CreateQuiz, whose calls need the server.
    Server::SetOfflineMode(true);
    // Called directly, because OpenWith treats an open message as a failure, and here the message
    // is what is expected.
    Dashboard::OpenDasboardQuiz(quizId);
    Frames(5);
    EXPECT_TRUE(Msg::IsOpen());
    EXPECT_FALSE(Dashboard::instance()->isOpen);
    EXPECT_FALSE(Global::isLoadScreenOpen());
    // The dashboard's own id stays empty, which shows that opening stopped before the quiz was
    // taken up.
    EXPECT_EQ(Dashboard::quizId(), "") << "nothing was asked";
}

TEST_F(DashboardScreenTest, AnotherUsersQuizIsRefusedAndTheDashboardStaysClosed) {
    CreateQuiz();
    // From here the calls are Bia's. She has an account but did not make the quiz, so the refusal
    // concerns the author and not a missing sign-in.
    Server::SetToken(Account("bia@example.com", "Bia"));
    Dashboard::OpenDasboardQuiz(quizId);
    // The refusal is the server's answer and takes frames to arrive, unlike the offline case, so
    // it is waited for before the state is checked.
    ASSERT_TRUE(Pump([] { return Msg::IsOpen(); }));
    EXPECT_EQ(Msg::GetText(), "Apenas o autor pode ver o dashboard desta sala.");
    EXPECT_FALSE(Dashboard::instance()->isOpen);
    EXPECT_FALSE(Global::isLoadScreenOpen());
}

}  // namespace
}  // namespace vorn::test
