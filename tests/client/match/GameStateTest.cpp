// The match screen's state machine: entry points reached in the wrong state,
// the versus round's item phase up to the options, and the effects that
// change how the options can be answered.

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "tests/client/match/GameFixture.h"

namespace vorn::test {
namespace {

using gamefixture::GameScreenTest;

// Drives the match screen through its states and checks what its entry points do in them. Tests
// either walk the real path (NewRound, ShowItems, the countdown, ExecuteItems, ShowOptions) by
// stepping time, or force a state with SetState and call one entry point. Outcomes are read from
// Game's static state, the panels' alpha and the fixture's room, which records sent items and
// answers. RecordLevels must run before the calls whose log lines are counted. VersusUpToOptions
// stops just short of ShowOptions, so that a test can set effects first.
class GameStateTest : public GameScreenTest {
  protected:
    // Log lines with their level, from here on.
    void RecordLevels() {
        // The listener writes into this fixture's own list and drops the third argument. Lines
        // logged before this call are not collected.
        engine::Log::SetListener(
            [this](engine::LogLevel level, const std::string& message, const std::string&) {
                lines.emplace_back(level, message);
            });
    }
    // Level and text must both match exactly. The list is not cleared during a test, so a count of
    // 1 also says that the same line was not logged earlier.
    int Count(engine::LogLevel level, const std::string& message) const {
        int count = 0;
        for (const auto& [l, m] : lines) count += l == level && m == message;
        return count;
    }
    // The versus round up to its options: banner, items, no item sent.
    void VersusUpToOptions() {
        NewRound(0, 4);
        // Set before ShowItems, which starts the item countdown from this value.
        Game::newRoundResp().Set("timeToItems", 3.0);
        Game::newRoundResp().Set("items", JSON::Rec({{"Congelar", 1}}));
        Screen()->ShowItems();
        // 3.1 seconds pass the 3.0 of the countdown, which moves the state to ITEM_SENDING.
        // ExecuteItems needs that: reached from NEWROUND it logs an error and does nothing.
        driver->StepSeconds(3.1);
        Screen()->ExecuteItems(JSON::List());
    }

    std::vector<std::pair<engine::LogLevel, std::string>> lines;
};

TEST_F(GameStateTest, EntryPointsInTheWrongStateLogAndChangeNothing) {
    StartMatch("VERSUS", {Player("me"), Player("ana")});
    using engine::LogLevel;
    // One call made in a state it does not expect, with the level and the exact text of the line
    // it must log.
    struct Case {
        const char* name;
        GameState state;
        std::function<void()> call;
        LogLevel level;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"StartRoom", GameState::NEWROUND, [] { Game::StartRoom({}); }, LogLevel::Error,
         "GameState[NEWROUND] != OFF"},
        {"ShowItems", GameState::SELECT_OPTION, [] { Screen()->ShowItems(); }, LogLevel::Error,
         "GameState[SELECT_OPTION] != NEWROUND"},
        {"ExecuteItems", GameState::NEWROUND,
         [] {
             Screen()->ExecuteItems(JSON::List({JSON::Rec({{"item", "Cola"}})}));
         },
         LogLevel::Error, "GameState[NEWROUND] != ITEM_SENDING"},
        {"ShowOptions single", GameState::ANSWERED,
         [] {
             Screen()->ShowOptions(Options({"a", "b"}), true);
         },
         LogLevel::Warning, "ShowOptions single :ANSWERED NOT_THE_EXPECTED_BEHAVIOUR"},
        {"ShowOptions versus", GameState::NEWROUND,
         [] {
             Screen()->ShowOptions(Options({"a", "b"}), false);
         },
         LogLevel::Warning, "ShowOptions NEWROUND NOT_THE_EXPECTED_BEHAVIOUR"},
        {"ShowCorrectOption", GameState::SELECT_OPTION, [] { Screen()->ShowCorrectOption(1); },
         LogLevel::Warning, "GameState[SELECT_OPTION] != ANSWERED"},
        {"ShowCola", GameState::ANSWERED, [] { Screen()->ShowCola(1); }, LogLevel::Error,
         "GameState[ANSWERED] != SELECT_OPTION"},
        {"SelectOption", GameState::TIME_OVER, [] { Screen()->SelectOption(0); }, LogLevel::Warning,
         "GameState[TIME_OVER] != SELECT_OPTION"},
    };
    RecordLevels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is forced, not reached by play, so a case does not depend on the one before
        // it.
        Game::SetState(c.state);
        // With no option chosen beforehand, a SelectOption(0) that went through would show as 0
        // instead of -1.
        Game::SetSelectedOption(-1);
        // Taken just before the call, so that the checks below compare with what this case started
        // from, whatever the panels showed by then.
        const float options = Alpha("options");
        const float items = Alpha("items");
        const std::string banner = TextOf("top/roundDisplay");
        // Checked before any frame: a frame would run the state's own countdown.
        c.call();
        // The lines of earlier cases are still in the list. A count of 1 works because no two
        // cases expect the same text.
        EXPECT_EQ(Count(c.level, c.line), 1);
        EXPECT_EQ(Game::state(), c.state);
        EXPECT_EQ(Game::selectedOption(), -1);
        EXPECT_FLOAT_EQ(Alpha("options"), options);
        EXPECT_FLOAT_EQ(Alpha("items"), items);
        EXPECT_EQ(TextOf("top/roundDisplay"), banner);
    }
    // Checked once for the whole table: none of the refused calls may have reached the room.
    EXPECT_TRUE(room.answers.empty());
    EXPECT_TRUE(room.itemsSent.empty());
}

TEST_F(GameStateTest, AVersusRoundGoesThroughTheItemPhaseToTheOptions) {
    StartMatch("VERSUS", {Player("me"), Player("ana")});
    NewRound(0, 4, "Quem pintou a Mona Lisa?");
    // Both values go into the round's response before ShowItems: the seconds for the countdown,
    // and the counts that the item buttons show.
    Game::newRoundResp().Set("timeToItems", 4.0);
    Game::newRoundResp().Set("items", JSON::Rec({{"Terremoto", 2}, {"Cola", 0}}));
    Screen()->ShowItems();
    EXPECT_EQ(Game::state(), GameState::SELECT_ITEM);
    driver->StepSeconds(0.5);
    // The question shows during the item phase; the buttons carry the round's counts.
    EXPECT_EQ(TextOf("top/questionText"), "Quem pintou a Mona Lisa?");
    EXPECT_GT(Alpha("items"), 0.99f);
    EXPECT_EQ(TextOf("items/list/list/Terremoto/PowerUp/Image/Text"), "2");
    EXPECT_EQ(TextOf("items/list/list/Cola/PowerUp/Image/Text"), "0");
    // Half a second of the 4 is gone: 3.5 / 4 = 0.875. The tolerance absorbs the length of a
    // frame.
    EXPECT_NEAR(Game::percentBar(), 0.875f, 0.01f);

    // An item picked: its description opens under the bar at 1000 units a second.
    Game::SetSelectedItem("Terremoto");
    driver->StepSeconds(0.05);
    // Caught halfway: the panel grows from 3 to 110 units, and 0.05 seconds at 1000 a second add
    // about 50, so it stands near 53.
    const float opening = Find("top/extraPanel")->GetTransform()->GetRect().height;
    EXPECT_GT(opening, 3.f);
    EXPECT_LT(opening, 110.f);
    // The whole way is 107 units, about 0.11 seconds; 0.25 in total is enough, and the height must
    // then stop at 110.
    driver->StepSeconds(0.2);
    EXPECT_NEAR(Find("top/extraPanel")->GetTransform()->GetRect().height, 110.f, 0.01f);
    EXPECT_EQ(TextOf("top/extraPanel/description/Text"),
              "Destrói todas as respostas do jogador selecionado");

    // The item countdown ends: the choice goes to the room, the panel closes.
    driver->StepSeconds(3.3);
    // The steps since ShowItems add up to 0.5 + 0.05 + 0.2 + 3.3 = 4.05 seconds, just past the 4.0
    // of the countdown.
    EXPECT_EQ(Game::state(), GameState::ITEM_SENDING);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(room.itemsSent.size(), 1u);
    EXPECT_EQ(room.itemsSent[0].first, "Terremoto");
    driver->StepSeconds(0.2);
    EXPECT_NEAR(Find("top/extraPanel")->GetTransform()->GetRect().height, 3.f, 0.01f);

    // No item used by anyone: the uses panel stays hidden.
    Screen()->ExecuteItems(JSON::List());
    EXPECT_EQ(Game::state(), GameState::SHOW_ITEMS_USES);
    driver->StepSeconds(0.5);
    EXPECT_FLOAT_EQ(Alpha("itemsUses"), 0.f);
    EXPECT_LT(Alpha("items"), 0.01f);

    // Started this late on purpose: the list then holds just what is logged from ShowOptions on.
    RecordLevels();
    Screen()->ShowOptions(Options({"Da Vinci", "Picasso", "Monet"}), false);
    EXPECT_EQ(Game::state(), GameState::SELECT_OPTION);
    // The expected state: no warning.
    for (const auto& [level, line] : lines) EXPECT_NE(line.rfind("ShowOptions", 0), 0u) << line;
    // Gives the options time to fade in, since a hidden option takes no touch.
    driver->StepSeconds(0.6);
    Tap("options/opc0/bt");
    ASSERT_EQ(room.answers.size(), 1u);
    EXPECT_EQ(room.answers[0].option, 0);
}

TEST_F(GameStateTest, ASlowItemPhaseIsToleratedWithWarnings) {
    StartMatch("VERSUS", {Player("me"), Player("ana")});
    // A state the options can find a slow player in, and the Info line that must come with the
    // warning.
    struct Case {
        GameState state;
        const char* follow;
    };
    // Recording once serves both cases: the state's name is part of the warning and the second
    // lines differ, so each count stays at 1.
    RecordLevels();
    for (const Case& c :
         std::vector<Case>{{GameState::ITEM_SENDING, "Was trying to send his item !"},
                           {GameState::SELECT_ITEM, "It did not had time to send his item !"}}) {
        SCOPED_TRACE(c.follow);
        NewRound(0, 4);
        // Forced after NewRound, so that this is the state ShowOptions meets.
        Game::SetState(c.state);
        Screen()->ShowOptions(Options({"a", "b", "c"}), false);
        EXPECT_EQ(
            Count(engine::LogLevel::Warning, std::string("ShowOptions ") + GameStateName(c.state) +
                                                 " NOT_THE_EXPECTED_BEHAVIOUR"),
            1);
        EXPECT_EQ(Count(engine::LogLevel::Info, c.follow), 1);
        EXPECT_EQ(Game::state(), GameState::SELECT_OPTION);
    }
    // The uses of the round reach a player still choosing, with a warning.
    NewRound(1, 4);
    // No time is stepped between ShowItems and ExecuteItems, so the 5 seconds cannot run out and
    // the player is still choosing when the uses arrive.
    Game::newRoundResp().Set("timeToItems", 5.0);
    Screen()->ShowItems();
    Screen()->ExecuteItems(JSON::List());
    EXPECT_EQ(
        Count(engine::LogLevel::Warning, "Maybe be because it did not had time to send his item !"),
        1);
    EXPECT_EQ(Game::state(), GameState::SHOW_ITEMS_USES);
    // The choosing was cut short, so nothing went to the room.
    EXPECT_TRUE(room.itemsSent.empty());
}

TEST_F(GameStateTest, TheRoundsItemUsesShowOnTheUsesCircle) {
    StartMatch("VERSUS", {Player("me"), Player("ana")});
    NewRound(0, 4);
    Game::newRoundResp().Set("timeToItems", 3.0);
    Screen()->ShowItems();
    driver->StepSeconds(3.1);
    ASSERT_EQ(Game::state(), GameState::ITEM_SENDING);
    // Switched on by hand, so that finding it off after ExecuteItems proves that the icons were
    // reset.
    Find("itemsUses/circle/icon (1)/ico")->SetActive(true);
    Screen()->ExecuteItems(JSON::List(
        {JSON::Rec({{"item", "Cola"}, {"userId", "me"}, {"target", "ana"}, {"animTime", 1.0}})}));
    EXPECT_EQ(Game::state(), GameState::SHOW_ITEMS_USES);
    EXPECT_EQ(CountClientLogStartingWith("ExecuteItems [{"), 1);
    // The icons start clean and the flying picture small.
    EXPECT_FALSE(Find("itemsUses/circle/icon (1)/ico")->IsActiveSelf());
    // Read before any frame is stepped: the picture must start at scale 0, not shrink to it once
    // the animation runs.
    EXPECT_FLOAT_EQ(Find("itemsUses/item")->GetTransform()->GetLocalScale().x, 0.f);
    driver->StepSeconds(0.5);
    EXPECT_GT(Alpha("itemsUses"), 0.99f);
    EXPECT_LT(Alpha("items"), 0.01f);
    // The options take over and the uses panel goes.
    Screen()->ShowOptions(Options({"a", "b", "c"}), false);
    driver->StepSeconds(0.5);
    EXPECT_LT(Alpha("itemsUses"), 0.01f);
    EXPECT_GT(Alpha("options"), 0.99f);
}

TEST_F(GameStateTest, AFrozenPlayerSeesIceAndCannotAnswer) {
    StartMatch("VERSUS", {Player("me"), Player("ana")});
    VersusUpToOptions();
    // The effect is put in the room's user record, not in Game directly, so UpdateGamePlayers has
    // to carry it over before the options open.
    room.users[0].Set("effects", JSON::List({JSON::Rec({{"item", "Congelar"}})}));
    Screen()->UpdateGamePlayers(false);
    Screen()->ShowOptions(Options({"a", "b", "c"}), false);
    driver->StepSeconds(0.6);
    EXPECT_TRUE(Game::frozen());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Shown("options/opc" + std::to_string(i) + "/bt/iceBlock")) << i;
    }
    EXPECT_TRUE(Shown("top/playersList/player (0)/icon/congelar"));
    // Called directly, past the buttons, and in the state that normally accepts a choice. What
    // refuses it is the freeze alone, and the state must not move.
    Screen()->SelectOption(1);
    EXPECT_TRUE(room.answers.empty());
    EXPECT_EQ(Game::state(), GameState::SELECT_OPTION);
}

// Destroyed options report "no answer" once, when their clip ends; the
// time-over that follows reports nothing more.
TEST_F(GameStateTest, AnEarthquakeReportsNoAnswerOnceAtItsEnd) {
    StartMatch("VERSUS", {Player("me"), Player("ana")});
    VersusUpToOptions();
    Game::SetEffects({JSON::Rec({{"item", "Terremoto"}})});
    Screen()->ShowOptions(Options({"a", "b", "c"}, 5.f), false);
    // Half a second in, the clip is still running: a choice is refused, but "no answer" is not
    // reported yet.
    driver->StepSeconds(0.5);
    Screen()->SelectOption(0);
    EXPECT_TRUE(room.answers.empty());
    driver->StepSeconds(0.6);
    // 1.1 seconds in, the clip has ended and made its one report.
    ASSERT_EQ(room.answers.size(), 1u);
    EXPECT_EQ(room.answers[0].option, -1);
    // The time reported is the full 5 seconds of the question, not the 1.1 that have passed.
    EXPECT_FLOAT_EQ(room.answers[0].seconds, 5.f);
    // -2 stands apart from the -1 of "nothing chosen yet": the report is already made, so the
    // time-over must not make another.
    EXPECT_EQ(Game::selectedOption(), -2);
    // 1.1 + 4.0 = 5.1 seconds, past the 5 of the question, so the time-over has run by now.
    driver->StepSeconds(4.0);
    EXPECT_EQ(Game::state(), GameState::TIME_OVER);
    EXPECT_EQ(room.answers.size(), 1u);
    // The next round's time-over reports again.
    VersusUpToOptions();
    // Without the earthquake, the second answer can come from the time-over alone. It also shows
    // that the mark left by the last round is gone.
    Game::SetEffects({});
    Screen()->ShowOptions(Options({"a", "b", "c"}, 2.f), false);
    driver->StepSeconds(2.5);
    EXPECT_EQ(room.answers.size(), 2u);
}

TEST_F(GameStateTest, EffectsCountOnlyInVersus) {
    const JSON frozen = JSON::List({JSON::Rec({{"item", "Congelar"}})});
    for (const char* mode : {"SINGLE", "VERSUS"}) {
        SCOPED_TRACE(mode);
        Game::SetRoomMode(mode);
        // The expected value follows the mode: the same list counts in VERSUS and is ignored in
        // SINGLE.
        EXPECT_EQ(Screen()->CheckEffect("Congelar", frozen), std::string(mode) == "VERSUS");
        // An effect absent from the given list does not count. The test does not clear the Escudo
        // set below between passes, so a given list must not be mixed with the player's own
        // effects.
        EXPECT_FALSE(Screen()->CheckEffect("Escudo", frozen));
        // Without a list, the local player's own effects.
        Game::SetEffects({JSON::Rec({{"item", "Escudo"}})});
        EXPECT_EQ(Screen()->CheckEffect("Escudo", JSON::Null()), std::string(mode) == "VERSUS");
    }
}

}  // namespace
}  // namespace vorn::test
