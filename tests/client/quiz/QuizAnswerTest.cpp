// Playing a quiz through the real scenes against the in-process server: a
// second user enters the author's quiz by PIN and plays it; the server
// judges, counts the hits and records each answer; the end screen, replay,
// the update alert and the back key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>

#include "client/core/Analytics.h"
#include "client/quiz/QuizAnswer.h"
#include "client/quiz/QuizScreen.h"
#include "client/ui/ButtonUI.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/client/quiz/QuizClientFixture.h"

namespace vorn::test {
namespace {

// Plays quizzes stored on the in-process server and checks both sides: what the player sees, and
// what the server counted. Most tests have Ana write the quiz and Bia enter it by PIN; from then
// on each tap goes to the server, is judged, and is revealed for QuizAnswer::REVEAL_SECONDS before
// the next question or the end screen. Time moves only as the tests step it, so stopping early
// shows the judged option and stepping on shows the next question. Others feed results straight to
// the end screen or set the callbacks for sponsors and journeys.
class QuizAnswerTest : public QuizClientTest {
  protected:
    // The right options are 0, 1 and 2 in that order, so answering each question with its own
    // index gets everything right.
    static JSON FormulaQuiz() {
        return QuizRecord(
            "Frações",
            JSON::List({Question("Quanto é \\(\\frac{1}{2} + \\frac{1}{4}\\)?",
                                 JSON::List({"\\(\\frac{3}{4}\\)", "\\(\\frac{2}{6}\\)", "1"}), 0),
                        Question("Quanto é \\(\\sqrt{16}\\)?", JSON::List({"2", "4", "8"}), 1),
                        Question("A metade de R$ 10,00?",
                                 JSON::List({"R$ 2,00", "R$ 4,00", "R$ 5,00"}), 2)}));
    }
    // Ana writes `quiz`; Bia signs up and enters it by PIN from the page.
    void AuthorThenPlayer(const JSON& quiz) {
        // The second sign-up changes who is playing: after it every request comes from Bia, until
        // As() acts for someone else.
        SignUpAs("ana@example.com", "Ana");
        pin = SaveThroughServer(quiz);
        SignUpAs("bia@example.com", "Bia");
        OpenQuizPage();
        Tap(P(kContent, "btEnterQuiz"));
        Type(P(kPin, "InputField"), pin);
        Tap(P(kPin, "btYes"));
        Settle();
        // An ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
        ASSERT_TRUE(Current("QuizAnswer"));
    }
    // Taps option `i` and lets the judgement, the reveal and the clips run.
    void Answer(int i) {
        Tap(P(kAnswer, "opcs/opc" + std::to_string(i)));
        // A short settle gets the server's judgement; the step after it covers the reveal and one
        // second more for the clips. On the last question this ends on the end screen.
        Settle(0.1);
        driver->StepSeconds(QuizAnswer::REVEAL_SECONDS + 1.0);
    }
    // The pointer serves only to tell whether two moments show the same picture, so it is compared
    // and never read through.
    static const engine::Sprite* OptionSprite(int i) {
        return engine::ScreenDriver::Find(P(kAnswer, "opcs/opc" + std::to_string(i)))
            ->GetComponent<engine::Image>()
            ->GetSprite()
            .get();
    }

    // Set when the quiz is saved; the tests use it for sharing, replaying and deleting.
    std::string pin;
};

TEST_F(QuizAnswerTest, ASecondUserPlaysByPinAndTheServersHitsMatchTheAnswers) {
    AuthorThenPlayer(FormulaQuiz());
    EXPECT_EQ(TextAt(P(kAnswer, "enumField/numQuestion")), "1ª Pergunta");
    EXPECT_EQ(TextAt(P(kAnswer, "enumField/countQuestion")), "1 / 3");
    EXPECT_EQ(TextAt(P(kAnswer, "enumField/Text")), "Quanto é \\(\\frac{1}{2} + \\frac{1}{4}\\)?");
    EXPECT_EQ(TextAt(P(kAnswer, "opcs/opc0/Text")), "\\(\\frac{3}{4}\\)");
    EXPECT_EQ(engine::ScreenDriver::Find(P(kAnswer, "opcs/opc2"))
                  ->GetComponent<engine::CanvasGroup>()
                  ->GetAlpha(),
              1.f);
    Shot("question-formula");
    // Taken before any answer, as the picture to which every option must return.
    const engine::Sprite* neutral = OptionSprite(0);

    // Right: its button turns to the right picture, its label white.
    Tap(P(kAnswer, "opcs/opc0"));
    // Answer() would run past the reveal. This stops after the judgement, while the chosen option
    // still shows its result.
    Settle(0.1);
    EXPECT_NE(OptionSprite(0), neutral);
    EXPECT_EQ(engine::ScreenDriver::Find(P(kAnswer, "opcs/opc0/Text"))
                  ->GetComponent<engine::Text>()
                  ->GetColor(),
              engine::Color(1, 1, 1, 1));
    // Kept so that the wrong picture can be told from the right one as well as from the neutral
    // one.
    const engine::Sprite* right = OptionSprite(0);
    driver->StepSeconds(QuizAnswer::REVEAL_SECONDS + 1.0);
    EXPECT_EQ(TextAt(P(kAnswer, "enumField/numQuestion")), "2ª Pergunta");
    EXPECT_EQ(OptionSprite(0), neutral) << "every option neutral again";

    // Wrong: the chosen one shows the wrong picture; the right one is not shown.
    Tap(P(kAnswer, "opcs/opc2"));
    Settle(0.1);
    // The second question's answer is option 1 and option 2 was tapped, so three different
    // pictures are told apart here.
    EXPECT_NE(OptionSprite(2), right);
    EXPECT_NE(OptionSprite(2), neutral);
    EXPECT_EQ(OptionSprite(1), neutral) << "the right option stays hidden";
    driver->StepSeconds(QuizAnswer::REVEAL_SECONDS + 1.0);
    Answer(2);
    ASSERT_TRUE(Current("QuizEnd"));
    // The taps were 0, 2 and 2 against the answers 0, 1 and 2: hit, miss, hit.
    EXPECT_EQ(TextAt(P(kEnd, "boxRight/Text")), "ACERTOS : 2");
    EXPECT_EQ(TextAt(P(kEnd, "boxWrong/Text")), "ERROS : 1");
    EXPECT_TRUE(Shown(P(kEnd, "area_parabens")));
    EXPECT_FALSE(Shown(P(kEnd, "area_quase")));
    EXPECT_TRUE(Shown(P(kEnd, "btShare")));
    EXPECT_EQ(TextAt(P(kEnd, "btShare/Text")), "COMPARTILHE ESTA SALA");
    driver->StepSeconds(0.5);
    Shot("end");

    // The server counted what was chosen: one row per question.
    const auto rows = StoredAnswers();
    // The loop below reads rows 0 to 2, so a different number has to stop the test here.
    ASSERT_EQ(rows.size(), 3u);
    // The option chosen and whether it hit, one entry per question in playing order. The miss is
    // stored with the option that was tapped, 2, and not with the right one.
    const int64_t chosen[] = {0, 2, 2};
    const int64_t hit[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::get<1>(rows[i]), chosen[i]) << i;
        EXPECT_EQ(std::get<2>(rows[i]), hit[i]) << i;
    }

    // Sharing from the end screen; playing again by the same PIN.
    Tap(P(kEnd, "btShare"));
    ASSERT_EQ(shared->shares.size(), 1u);
    // The message joins the player's name, the quiz title and the PIN, so it names Bia and not the
    // author.
    EXPECT_NE(shared->shares[0].second.find("Bia te desafiou para a sala Frações (" + pin + ")!"),
              std::string::npos);
    Tap(P(kEnd, "btRetry"));
    Settle();
    EXPECT_TRUE(Current("QuizAnswer"));
    EXPECT_EQ(TextAt(P(kAnswer, "enumField/numQuestion")), "1ª Pergunta");
    EXPECT_EQ(QuizAnswer::pin(), pin);
}

TEST_F(QuizAnswerTest, ATrueOrFalseQuestionShowsTwoButtonsAndTheThirdIsInert) {
    AuthorThenPlayer(
        QuizRecord("V ou F", JSON::List({Question("\\(\\pi > 3\\)", JSON::List({"V", "F"}), 0),
                                         Question("\\(2 + 2 = 5\\)", JSON::List({"V", "F"}), 1)})));
    // The record holds only "V" and "F"; the full words are put in when the question is shown.
    EXPECT_EQ(TextAt(P(kAnswer, "opcs/opc0/Text")), "Verdadeiro");
    EXPECT_EQ(TextAt(P(kAnswer, "opcs/opc1/Text")), "Falso");
    // The third button stays in the scene with an alpha of 0, so it can still be reached from
    // code.
    EXPECT_EQ(engine::ScreenDriver::Find(P(kAnswer, "opcs/opc2"))
                  ->GetComponent<engine::CanvasGroup>()
                  ->GetAlpha(),
              0.f);
    const int before = Server::numRequests();
    // Fires the click without a pointer, so being invisible does not help: the click handler
    // itself has to ignore it.
    engine::ScreenDriver::Find(P(kAnswer, "opcs/opc2"))->GetComponent<ButtonUI>()->FireClick();
    driver->StepSeconds(0.3);
    EXPECT_EQ(Server::numRequests(), before) << "the hidden button sends nothing";
    // The first answer is 0 and the second is 1, so tapping 1 twice gives one miss and one hit.
    Answer(1);
    Answer(1);
    ASSERT_TRUE(Current("QuizEnd"));
    EXPECT_EQ(TextAt(P(kEnd, "boxRight/Text")), "ACERTOS : 1");
    EXPECT_TRUE(Shown(P(kEnd, "area_parabens"))) << "half right";
}

TEST_F(QuizAnswerTest, TheVerdictFollowsTheShareOfHits) {
    SignUpAs("ana@example.com", "Ana");
    // Opens the screen without a quiz. The results are then passed in by hand, which tries many
    // shares without playing each one.
    ScreenUI::OpenRootScreen("QuizAnswer");
    struct Case {
        int hits;
        int total;
        const char* area;
        const char* misses;
    };
    // The shares are 0, 0.25, 0.5, 0.4 and 0.6. No hits at all gets the lowest verdict, and half
    // or more gets the best, with 2 of 4 exactly on the border. The misses are the total less the
    // hits, so 3 of 5 leaves 2.
    const Case cases[] = {{0, 4, "area_pode_melhorar", "ERROS : 4"},
                          {1, 4, "area_quase", "ERROS : 3"},
                          {2, 4, "area_parabens", "ERROS : 2"},
                          {2, 5, "area_quase", "ERROS : 3"},
                          {3, 5, "area_parabens", "ERROS : 2"}};
    for (const Case& c : cases) {
        QuizAnswer::instance()->ShowEndResult(
            JSON::Rec({{"number_hits", c.hits},
                       {"number_questions", c.total},
                       {"quiz", JSON::Rec({{"pin", "ABCDEF"}, {"name", "Sala"}, {"type", 0}})}}));
        // All three areas are checked for each case, so one left showing from the case before is
        // noticed.
        for (const char* area : {"area_parabens", "area_quase", "area_pode_melhorar"}) {
            EXPECT_EQ(Shown(P(kEnd, area)), std::string(area) == c.area)
                << c.hits << "/" << c.total;
        }
        EXPECT_EQ(TextAt(P(kEnd, "boxWrong/Text")), c.misses);
    }
    // A quiz whose type says so is not shared.
    QuizAnswer::instance()->ShowEndResult(JSON::Rec(
        {{"number_hits", 1}, {"number_questions", 1}, {"quiz", JSON::Rec({{"type", 1}})}}));
    // The cases above had type 0; with type 1 the share button goes.
    EXPECT_FALSE(Shown(P(kEnd, "btShare")));
}

TEST_F(QuizAnswerTest, AnEditByTheAuthorAlertsThePlayerWhoThenPlaysTheNewVersion) {
    AuthorThenPlayer(FormulaQuiz());
    Answer(0);
    Answer(1);
    Answer(2);
    ASSERT_TRUE(Current("QuizEnd"));
    // The author changes the quiz meanwhile.
    As("ana@example.com", [&] {
        // The whole record is fetched, one field is changed and everything is sent back, so the
        // questions stay as they were.
        JSON record = CallAndWait("getQuizData", JSON::Rec({{"pin", pin}})).value;
        record.Set("name", "Frações 2");
        EXPECT_EQ(CallAndWait("setQuiz", record).errors, 0);
    });

    Tap(P(kEnd, "btRetry"));
    Settle();
    // Replaying finds the quiz changed since Bia entered it. The alert waits for her answer, and
    // only her yes starts the new version.
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetTitle(), "Sala atualizada!");
    EXPECT_TRUE(Current("QuizEnd")) << "the alert starts nothing";
    Tap("UI/Msg/boxMsg/btYes");
    Settle();
    EXPECT_TRUE(Current("QuizAnswer"));
    EXPECT_EQ(TextAt(P(kAnswer, "enumField/numQuestion")), "1ª Pergunta");
}

TEST_F(QuizAnswerTest, TheBackKeyAbandonsAndAServerErrorLandsOnHome) {
    AuthorThenPlayer(FormulaQuiz());
    // Counted after the quiz has loaded, so that only leaving could add a request.
    const int before = Server::numRequests();
    QuizAnswer::instance()->BackMethod();
    driver->StepSeconds(0.5);
    EXPECT_TRUE(Current("Home"));
    EXPECT_EQ(Server::numRequests(), before) << "leaving sends nothing";

    // The quiz is gone when Bia tries again: the message, then home.
    As("ana@example.com", [&] {
        // Deleted as Ana, since she wrote it; Bia's next attempt then uses a PIN that leads
        // nowhere.
        EXPECT_EQ(CallAndWait("deleteQuiz", JSON::Rec({{"pin", pin}})).errors, 0);
    });
    QuizScreen::PlayQuiz(pin);
    Settle();
    EXPECT_EQ(AnswerMsg(), "Sala não encontrada");
    EXPECT_TRUE(Current("Home"));
    // Both covers must be gone on the error path as well, or home would show but take no taps.
    EXPECT_FALSE(Global::isLoadScreenOpen());
    EXPECT_FALSE(Global::isLockScreenOpen());
}

// Records the analytics events.
class RecordingAnalytics final : public IAnalytics {
  public:
    bool IsReady() const override { return true; }
    // Keeps the names in the order they arrive, repeats included.
    void LogEvent(const std::string& name) override { events.push_back(name); }
    std::vector<std::string> events;
};

TEST_F(QuizAnswerTest, EverySponsorOfTheQuizShowsItsIntroductionBeforeTheFirstQuestion) {
    // Ana plays her own quiz here; no second user is needed for the sponsors.
    SignUpAs("ana@example.com", "Ana");
    pin = SaveThroughServer(FormulaQuiz());
    // Two sponsors name the quiz: one by PIN, one through a public journey
    // group whose title is its PIN; a third names another quiz.
    Server::sponsors() = JSON::List(
        {JSON::Rec({{"type", "category"}, {"pin", pin}, {"name", "Tauarina"}}),
         JSON::Rec({{"type", "publicJourney"}, {"pin", "Trilhas"}, {"name", "Jaquiranda"}}),
         JSON::Rec({{"type", "category"}, {"pin", "OUTRO1"}, {"name", "Outro"}})});
    // The sponsor's PIN equals the title of this group, and one of its items holds the quiz's PIN.
    // That item is the second, so the search has to go past AGUA01.
    Server::publicJourneys() = JSON::List({JSON::Rec(
        {{"title", "Trilhas"},
         {"items", JSON::List({JSON::Rec({{"pin", "AGUA01"}}), JSON::Rec({{"pin", pin}})})}})});
    // Shared with Global, so the test can still read the events after the play.
    auto analytics = std::make_shared<RecordingAnalytics>();
    Global::SetAnalytics(analytics);
    std::vector<std::string> shown;
    // Set before the quiz starts, because the introductions come ahead of the first question. It
    // writes to a local list, which must outlive the play.
    QuizAnswer::SetOnShowSponsorIntro([&](JSON record) { shown.push_back(record.ToString()); });
    QuizAnswer::PlayQuiz(pin);
    Settle();
    // Two of the three sponsors match, in the order they are listed.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("Tauarina"), std::string::npos) << "the sponsor itself";
    // For a sponsor found through a journey, the record handed over is the item with its PIN
    // alone. The analytics event still carries the sponsor's name.
    EXPECT_EQ(shown[1], JSON::Rec({{"pin", pin}}).ToString()) << "the journey's item";
    const auto& events = analytics->events;
    EXPECT_NE(std::find(events.begin(), events.end(), "QuizPatrocinador_Tauarina"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "QuizPatrocinador_Jaquiranda"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "QuizPatrocinador_Outro"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "TelaResponderSala"), events.end());
    EXPECT_TRUE(Current("QuizAnswer")) << "the first question follows";
}

TEST_F(QuizAnswerTest, InJourneyModeTheBackKeyReturnsToTheJourneyMapWithNothing) {
    SignUpAs("ana@example.com", "Ana");
    std::vector<JSON> returns;
    // Must be in place before the back key is pressed; the lambda fills the local list by
    // reference.
    QuizAnswer::SetOnReturnToJourney([&](JSON response) { returns.push_back(response); });
    // This server keeps no journeys: the start fails to home, the mode stays.
    QuizAnswer::PlayJourneyQuiz("7", "3");
    Settle();
    AnswerMsg();
    EXPECT_TRUE(Current("Home"));
    // Journey mode outlives the failed start, and it decides what the back key does next.
    ASSERT_TRUE(QuizAnswer::journeyId().has_value());
    const int before = Server::numRequests();
    // Called on the instance directly, although home is the current screen by now.
    QuizAnswer::instance()->BackMethod();
    ASSERT_EQ(returns.size(), 1u);
    // Null tells the journey that the quiz was left without a result.
    EXPECT_TRUE(returns[0].IsNull());
    EXPECT_EQ(Server::numRequests(), before);
}

}  // namespace
}  // namespace vorn::test
