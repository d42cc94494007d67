// A single-player round on the match screen: the banner, the options'
// entrance, answering, the time running out and the marking of the answer.

#include <memory>
#include <string>
#include <vector>

#include "tests/client/match/GameFixture.h"

namespace vorn::test {
namespace {

using gamefixture::GameScreenTest;
using gamefixture::SameColor;

// Plays rounds on the match screen by stepping time and tapping, then reads Game's shared state,
// the scene objects and the answers collected in room.answers. A round goes from NEWROUND through
// SELECT_OPTION to ANSWERED or TIME_OVER; EndGame leads to ENDING and CloseScreen to OFF. The
// order matters: an answer is refused until the options' entrance is over, and a verdict marks the
// options only after an answer. Several tests step to just before and just after a deadline to pin
// down its length.
class GameRoundTest : public GameScreenTest {};

// Keeps the event names in the order they arrive and reports itself ready from the start, so a
// test can compare the whole list and notice an extra or missing event.
class RecordingAnalytics final : public IAnalytics {
  public:
    bool IsReady() const override { return true; }
    void LogEvent(const std::string& name) override { events.push_back(name); }
    std::vector<std::string> events;
};

TEST_F(GameRoundTest, StartingOpensTheScreenAsTheCurrentOneInTheFirstRoundState) {
    auto analytics = std::make_shared<RecordingAnalytics>();
    // The recorder has to be in place before StartMatch, because the event is logged while the
    // match starts.
    GlobalLog::SetAnalytics(analytics);
    StartMatch();
    // Comparing the whole list also proves that the event is sent once. The ending "sozinho"
    // belongs to the default mode; a VERSUS match logs "contra" instead.
    EXPECT_EQ(analytics->events, std::vector<std::string>{"TelaJogo_Enem_-_Matemática_sozinho"});
    EXPECT_EQ(Game::state(), GameState::NEWROUND);
    EXPECT_TRUE(Screen()->isOpen);
    ASSERT_NE(ScreenUI::root().Get(), nullptr);
    EXPECT_EQ(ScreenUI::root()->currentScreen.Get(), Screen());
    EXPECT_FLOAT_EQ(Alpha(""), 1.f);
    // The item description starts collapsed; the bar takes the category's colour.
    EXPECT_NEAR(Find("top/extraPanel")->GetTransform()->GetRect().height, 3.f, 0.01f);
    EXPECT_TRUE(SameColor(Get<engine::Image>("top/timeBar/bar/fill")->GetColor(),
                          GameStaticData::categoryColors().at("8")));
}

TEST_F(GameRoundTest, TheBannerNamesTheRoundAndTheLastOne) {
    StartMatch();
    struct Case {
        int roundNum;
        int total;
        const char* banner;
    };
    // Round numbers count from 0 but are shown from 1, so 2 reads "Rodada 3". The round is the
    // last when roundNum + 1 equals the total: 3 + 1 = 4, and also 0 + 1 = 1, where the last-round
    // text wins over "Rodada 1".
    for (const Case& c : std::vector<Case>{{0, 4, "Rodada\n1"},
                                           {2, 4, "Rodada\n3"},
                                           {3, 4, "Última\nRodada"},
                                           {0, 1, "Última\nRodada"}}) {
        SCOPED_TRACE(c.banner);
        NewRound(c.roundNum, c.total);
        EXPECT_EQ(TextOf("top/roundDisplay"), c.banner);
        EXPECT_EQ(bannerEnded, true);
        EXPECT_EQ(Game::state(), GameState::NEWROUND);
    }
}

TEST_F(GameRoundTest, TheBannerLastsAsLongAsTheRoundSaysThenTheOptionsAreGone) {
    StartMatch();
    NewRound(0, 4);
    ShowOptions();
    // The options must be visible first, or the fade checked below would have nothing to fade.
    ASSERT_GT(Alpha("options"), 0.5f);
    Game::newRoundResp() =
        JSON::Rec({{"roundNum", 1}, {"totalRounds", 4}, {"timeToShowNewRound", 2.5}});
    // An empty optional means the callback has not run, which a plain bool could not tell apart
    // from a call with false.
    std::optional<bool> ended;
    Screen()->ShowNewRound(Game::newRoundResp(), [&](bool e) { ended = e; });
    EXPECT_EQ(LastSound(), "rodada");
    // The banner lasts 2.5 seconds: at 2.3 the callback must not have run, and at 2.3 + 0.4 = 2.7
    // it must have.
    driver->StepSeconds(2.3);
    EXPECT_FALSE(ended.has_value());
    // The old options fade out with their own clip meanwhile.
    EXPECT_LT(Alpha("options"), 0.01f);
    driver->StepSeconds(0.4);
    EXPECT_EQ(ended, true);
    EXPECT_FLOAT_EQ(Alpha("options"), 0.f);
}

TEST_F(GameRoundTest, TheQuestionAndOptionsAppearWithTheirTexts) {
    StartMatch();
    NewRound(0, 4, "Qual é a capital do Brasil?");
    ShowOptions({"Brasília", "Rio de Janeiro", "São Paulo"});
    EXPECT_EQ(TextOf("top/questionText"), "Qual é a capital do Brasil?");
    // The question is in formula mode even when, as here, its text holds no formula.
    EXPECT_TRUE(Get<engine::Text>("top/questionText")->IsFormula());
    EXPECT_EQ(TextOf("options/opc0/bt/Text"), "Brasília");
    EXPECT_EQ(TextOf("options/opc2/bt/Text"), "São Paulo");
    EXPECT_EQ(Game::state(), GameState::SELECT_OPTION);
    // -1 means that nothing is chosen and an answer is welcome. While the entrance still runs the
    // value is -2, and after an answer it is the option's index.
    EXPECT_EQ(Game::selectedOption(), -1);
    EXPECT_FLOAT_EQ(Game::timeToAnswer(), 10.f);
    for (int i = 0; i < 3; ++i) {
        const std::string bt = "options/opc" + std::to_string(i) + "/bt";
        SCOPED_TRACE(bt);
        EXPECT_TRUE(Shown(bt));
        EXPECT_FALSE(Shown(bt + "/iceBlock"));
        EXPECT_TRUE(SameColor(Get<engine::Image>(bt)->GetColor(), Screen()->opcDefaultColor));
        EXPECT_TRUE(
            SameColor(Get<engine::Text>(bt + "/Text")->GetColor(), Screen()->opcDefaultColor));
        EXPECT_EQ(Get<engine::Image>(bt)->GetSprite(), Screen()->opcBorderSprite);
    }
}

TEST_F(GameRoundTest, FewerOptionsHideTheSpareButtonsAndMoreAreCutToThree) {
    StartMatch();
    NewRound(0, 4);
    ShowOptions({"Verdadeiro", "Falso"});
    EXPECT_TRUE(Shown("options/opc0/bt"));
    EXPECT_TRUE(Shown("options/opc1/bt"));
    EXPECT_FALSE(Shown("options/opc2"));
    // With two options, index 1 is the last button left; tapping it shows that hiding the third
    // does not shift the indices that are reported.
    Tap("options/opc1/bt");
    ASSERT_EQ(room.answers.size(), 1u);
    EXPECT_EQ(room.answers[0].option, 1);

    // The next round with three options brings the third back; a fourth is dropped.
    NewRound(1, 4);
    ShowOptions({"a", "b", "c", "d"});
    EXPECT_TRUE(Shown("options/opc2/bt"));
    EXPECT_EQ(TextOf("options/opc2/bt/Text"), "c");
}

TEST_F(GameRoundTest, AnAnswerDuringTheEntranceIsIgnored) {
    StartMatch();
    NewRound(0, 4);
    Screen()->ShowOptions(Options({"3", "4", "5"}), true);
    driver->StepSeconds(0.1);
    // -2 is what marks the entrance as still running. The state is already SELECT_OPTION by now,
    // so the state alone does not tell whether an answer will be accepted.
    EXPECT_EQ(Game::selectedOption(), -2);
    // Fading in, the panel takes no touch; called directly, the answer is refused.
    Screen()->SelectOption(1);
    driver->Tap(gamefixture::G("options/opc1/bt"));
    EXPECT_TRUE(room.answers.empty());
    EXPECT_EQ(Game::state(), GameState::SELECT_OPTION);
    // 0.1 + 0.5 = 0.6 seconds after the options were shown, the entrance is over and the value has
    // moved from -2 to -1.
    driver->StepSeconds(0.5);
    EXPECT_EQ(Game::selectedOption(), -1);
}

TEST_F(GameRoundTest, AnAnswerIsTakenOnceWithTheSecondsItTook) {
    StartMatch();
    NewRound(0, 4);
    Screen()->ShowOptions(Options({"3", "4", "5"}, 10.f), true);
    driver->StepSeconds(2.5);
    Tap("options/opc1/bt");
    // The first tap moves the state to ANSWERED. The second tap and the direct call must then
    // change neither the recorded answer nor the selected option.
    Tap("options/opc2/bt");
    Screen()->SelectOption(0);
    ASSERT_EQ(room.answers.size(), 1u);
    EXPECT_EQ(room.answers[0].option, 1);
    // The entrance's time counts: the clock starts when the options are shown.
    EXPECT_NEAR(room.answers[0].seconds, 2.5f, 0.05f);
    EXPECT_EQ(Game::state(), GameState::ANSWERED);
    EXPECT_EQ(Game::selectedOption(), 1);
}

TEST_F(GameRoundTest, TheTimeBarRunsDownOnTheMatchClockAndTimeOverReportsNoAnswer) {
    StartMatch();
    NewRound(0, 4);
    EXPECT_FLOAT_EQ(Game::percentBar(), 1.f);
    Screen()->ShowOptions(Options({"3", "4", "5"}, 8.f), true);
    driver->StepSeconds(2.0);
    // 2 of the 8 seconds are gone, so 1 - 2 / 8 = 0.75 of the bar is left, and the fill's width
    // has to follow the same share.
    EXPECT_NEAR(Game::percentBar(), 0.75f, 0.01f);
    const float barWidth = Find("top/timeBar/bar")->GetTransform()->GetRect().width;
    EXPECT_NEAR(Find("top/timeBar/bar/fill")->GetTransform()->GetRect().width, 0.75f * barWidth,
                2.f);

    // 2.0 + 6.1 = 8.1 seconds passes the limit of 8 by a small margin.
    driver->StepSeconds(6.1);
    EXPECT_EQ(Game::state(), GameState::TIME_OVER);
    ASSERT_EQ(room.answers.size(), 1u);
    // Running out of time is reported through the same path as an answer, with option -1. The
    // seconds are the full limit of 8, not the 8.1 that have really passed.
    EXPECT_EQ(room.answers[0].option, -1);
    EXPECT_FLOAT_EQ(room.answers[0].seconds, 8.f);
    EXPECT_FLOAT_EQ(Game::percentBar(), 0.f);
    // Too late to answer, and the verdict that arrives late reveals nothing.
    Screen()->SelectOption(0);
    Screen()->ShowCorrectOption(2);
    driver->StepSeconds(1.0);
    EXPECT_EQ(room.answers.size(), 1u);
    EXPECT_EQ(Game::state(), GameState::TIME_OVER);
    EXPECT_TRUE(
        SameColor(Get<engine::Image>("options/opc2/bt")->GetColor(), Screen()->opcDefaultColor));
    // The late verdict is refused because the state is not ANSWERED, and the refusal is logged
    // once.
    EXPECT_EQ(CountClientLog("GameState[TIME_OVER] != ANSWERED"), 1);
}

TEST_F(GameRoundTest, TheMatchClockIsTheWallClock) {
    StartMatch();
    NewRound(0, 4);
    Screen()->ShowOptions(Options({"3", "4", "5"}, 10.f), true);
    // The app in the background: no frames, but the wall clock moves on.
    clock->Step(30.0);
    // One frame is enough: time is read from the clock and not added up per frame, so the 30
    // second jump passes the 10 second limit at once and gives a single report.
    driver->StepFrames(1);
    EXPECT_EQ(Game::state(), GameState::TIME_OVER);
    ASSERT_EQ(room.answers.size(), 1u);
    EXPECT_EQ(room.answers[0].option, -1);
}

TEST_F(GameRoundTest, TheVerdictMarksTheRightAndTheChosenOption) {
    struct Case {
        const char* name;
        int chosen;
        int correct;
    };
    for (const Case& c : std::vector<Case>{{"right", 1, 1}, {"wrong", 0, 2}}) {
        SCOPED_TRACE(c.name);
        // A match is started only if none is running, so the second case can go on in the match of
        // the first.
        if (!Screen()->isOpen || Game::state() == GameState::OFF) StartMatch();
        NewRound(0, 4);
        ShowOptions();
        Tap("options/opc" + std::to_string(c.chosen) + "/bt");
        Screen()->ShowCorrectOption(c.correct);
        const bool right = c.chosen == c.correct;
        EXPECT_EQ(LastSound(), right ? "resposta_certa" : "resposta_errada");
        const std::string chosen = "options/opc" + std::to_string(c.chosen) + "/bt";
        const std::string correct = "options/opc" + std::to_string(c.correct) + "/bt";
        // Only the chosen button is checked for the filled sprite and white text. On a wrong
        // answer the right option is checked for its colour alone.
        EXPECT_EQ(Get<engine::Image>(chosen)->GetSprite(), Screen()->opcFilledSprite);
        EXPECT_TRUE(
            SameColor(Get<engine::Text>(chosen + "/Text")->GetColor(), engine::Color::White()));
        EXPECT_TRUE(SameColor(Get<engine::Image>(correct)->GetColor(), Screen()->opcRightColor));
        // When the choice is right, both paths name the same button, so it must be green and
        // filled at once.
        EXPECT_TRUE(SameColor(Get<engine::Image>(chosen)->GetColor(),
                              right ? Screen()->opcRightColor : Screen()->opcWrongColor));
        // The others are left as they were.
        for (int i = 0; i < 3; ++i) {
            // In the second case the only one left is option 1, which the first case had marked as
            // right. Its default colour shows that the marks do not carry over into the next
            // round.
            if (i == c.chosen || i == c.correct) continue;
            EXPECT_TRUE(
                SameColor(Get<engine::Image>("options/opc" + std::to_string(i) + "/bt")->GetColor(),
                          Screen()->opcDefaultColor));
        }
    }
}

TEST_F(GameRoundTest, HintsFromTheOptionsMessageColourAndLockTheirButtons) {
    StartMatch("VERSUS");
    NewRound(0, 4);
    Game::SetState(GameState::SHOW_ITEMS_USES);
    JSON resp = Options({"3", "4", "5"});
    // Both hints are zero-based option indices: 1 is hinted as right, 2 as wrong, and option 0
    // gets none.
    resp.Set("correct_option", 1);
    resp.Set("wrong_option", 2);
    Screen()->ShowOptions(resp, false);
    driver->StepSeconds(0.6);
    EXPECT_TRUE(
        SameColor(Get<engine::Image>("options/opc1/bt")->GetColor(), Screen()->opcHintColor));
    EXPECT_TRUE(
        SameColor(Get<engine::Image>("options/opc2/bt")->GetColor(), Screen()->opcWrongColor));
    // The option hinted as wrong takes no touch, so the tap itself returns false and no answer
    // reaches the room.
    EXPECT_FALSE(driver->Tap(gamefixture::G("options/opc2/bt")));
    EXPECT_TRUE(room.answers.empty());
    // Another player's answer, copied, shows in its own colour.
    Screen()->ShowCola(0);
    EXPECT_TRUE(
        SameColor(Get<engine::Image>("options/opc0/bt")->GetColor(), Screen()->opcCopyColor));
    // A hint or a copied answer does not answer for the player: the hinted option can still be
    // tapped, and that tap is the first answer recorded.
    Tap("options/opc1/bt");
    ASSERT_EQ(room.answers.size(), 1u);
    EXPECT_EQ(room.answers[0].option, 1);
}

TEST_F(GameRoundTest, EndMessagesPauseLongerPastThirtyCharacters) {
    struct Case {
        std::string message;
        float pause;
    };
    // Counted in characters: accented letters are two bytes each.
    const std::string thirty = "Você fez 9 pontos de 12! Ótimo";
    const std::string thirtyOne = thirty + "!";
    // The text has 30 characters but 32 bytes. This keeps the case useful: a count in bytes would
    // pick the longer pause and fail the first case.
    ASSERT_GT(thirty.size(), 30u);
    // Exactly 30 characters still get 2.2 seconds; the 31st brings 3.3.
    for (const Case& c : std::vector<Case>{{thirty, 2.2f}, {thirtyOne, 3.3f}}) {
        SCOPED_TRACE(c.message);
        if (Game::state() == GameState::OFF) StartMatch();
        NewRound(0, 4);
        int ended = 0;
        Screen()->EndGame(c.message, [&] { ++ended; });
        EXPECT_EQ(Game::state(), GameState::ENDING);
        EXPECT_EQ(TextOf("top/roundDisplay"), c.message);
        EXPECT_EQ(LastSound(), "fim_quiz");
        // The two steps enclose the deadline: for 2.2 seconds the callback must not have run at
        // 2.15 and must have run at 2.25.
        driver->StepSeconds(c.pause - 0.05);
        EXPECT_EQ(ended, 0);
        driver->StepSeconds(0.1);
        EXPECT_EQ(ended, 1);
        // Two more seconds show that the callback is not repeated and that the message stays on
        // screen after it.
        driver->StepSeconds(2.0);
        EXPECT_EQ(ended, 1);
        EXPECT_GT(Alpha("top/roundDisplay"), 0.99f);
    }
}

TEST_F(GameRoundTest, ClosingPlaysItsClipOnceAndStopsTheMatch) {
    auto analytics = std::make_shared<RecordingAnalytics>();
    GlobalLog::SetAnalytics(analytics);
    StartMatch("VERSUS");
    NewRound(0, 4);
    Screen()->CloseScreen();
    // The state and the current screen change at once, while isOpen stays true until the closing
    // clip has ended.
    EXPECT_EQ(Game::state(), GameState::OFF);
    EXPECT_EQ(ScreenUI::root()->currentScreen.Get(), nullptr);
    EXPECT_TRUE(Screen()->isOpen);
    // This second call comes while the clip is playing and must not keep the screen from being
    // closed half a second later.
    Screen()->CloseScreen();
    driver->StepSeconds(0.5);
    EXPECT_FALSE(Screen()->isOpen);
    // The next match starts from OFF.
    StartMatch();
    EXPECT_TRUE(Screen()->isOpen);
    EXPECT_EQ(Game::state(), GameState::NEWROUND);
    // One event for each match start, in order; neither call to CloseScreen adds one.
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"TelaJogo_Enem_-_Matemática_contra",
                                                           "TelaJogo_Enem_-_Matemática_sozinho"}));
}

}  // namespace
}  // namespace vorn::test
