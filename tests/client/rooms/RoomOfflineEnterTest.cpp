// Starting a single-player match: every refusal with the message the player
// sees and where it leaves the room and the screens, and what a started
// match holds.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/client/rooms/OfflineRoomFixture.h"

namespace vorn::test {
namespace {

// Asks the offline room for a match through Enter, then reads the client log, the alert, the room
// and the screens to see how far the entry got. Time passes as the driver steps frames or seconds,
// so what must happen later, or must not happen at all, is checked after a step. The tests that
// loop over cases keep the same room, match screen and bank throughout, so whatever one case
// changes has to be put back or overwritten before the next Enter.
class RoomOfflineEnterTest : public OfflineRoomFixture {
  protected:
    // Leaves the root with no current screen, so a return to "Home" shows.
    void AwayFromHome() {
        ScreenUI::CloseRootScreen(kHome);
        ScreenUI::root()->currentScreen = nullptr;
        driver->StepFrames(1);
        // A fatal assertion in a helper ends only the helper; the calling test carries on after
        // the failure is recorded.
        ASSERT_FALSE(HomeCurrent());
    }
    // The second after closing gives what hangs on the close time to run: in the bank status test,
    // Home appears within it.
    void CloseAlert() {
        Msg::CloseMsg(true);
        driver->StepSeconds(1.0);
    }
};

// The return to Home is tied to the alert's closing, so it is checked on both sides: not current
// while the alert is up, current after CloseAlert. AwayFromHome has to come first, or Home would
// be current from the start and prove nothing.
TEST_F(RoomOfflineEnterTest, ABankThatIsNotReadyIsToldAndHomeOpensWhenTheAlertCloses) {
    struct Case {
        Server::QuestionStatus status;
        const char* text;
    };
    const std::vector<Case> cases = {
        {Server::QuestionStatus::LOADING,
         "Ainda estamos carregando as perguntas, aguarde um instante e tente novamente."},
        {Server::QuestionStatus::FAIL,
         "Problemas para carregar as perguntas, verifique a sua conexão e reinicie o app !"},
        {Server::QuestionStatus::NONE, "Problemas para iniciar a sala"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Server::StatusName(c.status));
        AwayFromHome();
        Server::SetQuestionStatus(c.status);
        Enter(4);
        // The status name is part of the logged text, so each case has its own line and a plain
        // count of 1 holds without subtracting earlier cases.
        EXPECT_EQ(CountClientLog(std::string("EnterRoom offline = Server.questionStatus ") +
                                 Server::StatusName(c.status)),
                  1);
        ASSERT_TRUE(Msg::IsOpen());
        EXPECT_EQ(Msg::GetTitle(), "");
        EXPECT_EQ(Msg::GetText(), c.text);
        EXPECT_EQ(room->status, RoomStatus::OFF);
        EXPECT_FALSE(GameOpen());
        // Two frames pass with the alert still open, so a Home that opened by itself would be
        // caught here.
        driver->StepFrames(2);
        EXPECT_FALSE(HomeCurrent());
        CloseAlert();
        EXPECT_TRUE(HomeCurrent());
    }
}

// Unlike a bank that is not ready, these refusals share one general text for the player, and only
// the log tells the causes apart. Home does not wait for the alert here.
TEST_F(RoomOfflineEnterTest, WhatCannotStartShowsTheFailureAndGoesHome) {
    struct Case {
        const char* name;
        int catId;
        int rounds;
        // Breaks one thing just before Enter; left empty where the category or the number of
        // rounds is enough to cause the refusal.
        std::function<void()> prepare;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"a category the catalogue lacks",
         999,
         4,
         {},
         "EnterRoom offline categories doesn't contain this categoryId[999]!"},
        {"no catalogue", 5, 4, [] { Server::categories() = JSON::Null(); },
         "EnterRoom offline categories doesn't contain this categoryId[5]!"},
        {"a category the bank lacks", 3, 4, {}, "EnterRoom offline questionsCrude not loaded yet!"},
        {"a bank with no lists", 5, 4, [] { Server::FillQuestionsCrude(""); },
         "EnterRoom offline questionsCrude not loaded yet!"},
        {"an empty list",
         6,
         4,
         {},
         "EnterRoom offline error: questionsNums.Count != numRounds cat:6 \n "},
        {"no rounds asked",
         5,
         0,
         {},
         "EnterRoom offline error: questionsNums.Count != numRounds cat:5 \n "},
        // A room left ONGAME without a screen would refuse every later match.
        {"no match screen", 5, 4, [] { Game::SetInstance(nullptr); },
         "EnterRoom offline: no match screen"},
        {"a match screen still ending", 5, 4, [] { Game::SetState(GameState::ENDING); },
         "EnterRoom offline: match screen in ENDING"},
    };
    // Kept because one case replaces the whole catalogue with null; the screen pointer below is
    // kept for the case that unsets the instance.
    const JSON categories = Server::categories();
    Game* const screen = Game::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AwayFromHome();
        // Calling an empty std::function throws, so cases without a preparation are skipped.
        if (c.prepare) c.prepare();
        // Two cases log the same "questionsCrude not loaded yet!" text, so the count is compared
        // with the one taken just before Enter.
        const int logged = CountClientLog(c.log);
        Enter(c.rounds, c.catId);
        EXPECT_EQ(CountClientLog(c.log), logged + 1);
        ASSERT_TRUE(Msg::IsOpen());
        EXPECT_EQ(Msg::GetTitle(), "");
        EXPECT_EQ(Msg::GetText(), "Problemas para iniciar a sala");
        EXPECT_EQ(room->status, RoomStatus::OFF);
        // Home opens at once, under the alert.
        EXPECT_TRUE(HomeCurrent());
        // A match screen that opened late, behind the alert, would show up within this second.
        driver->StepSeconds(1.0);
        EXPECT_FALSE(GameOpen());
        CloseAlert();
        // Undoes every preparation, whichever case ran. Without it the next case would fail for
        // the wrong reason: after the emptied bank, category 6 would be reported as not loaded
        // instead of as an empty list.
        Server::categories() = categories;
        InstallBank();
        Game::SetInstance(screen);
        Game::SetState(GameState::OFF);
    }
    EXPECT_TRUE(Booked().empty());
}

// The refusal comes before anything is touched: no alert, no questions, no room handed to the
// match screen, and the status stays as it was set.
TEST_F(RoomOfflineEnterTest, ARoomThatIsNotOffRefusesWithAnErrorOnly) {
    for (RoomStatus status :
         {RoomStatus::ONGAME, RoomStatus::LOBBY, RoomStatus::OFF_DISCONNECTED}) {
        SCOPED_TRACE(RoomStatusName(status));
        room->status = status;
        Enter(4);
        EXPECT_EQ(
            CountClientLog(std::string("RoomOFF status[") + RoomStatusName(status) + "] != OFF"),
            1);
        EXPECT_FALSE(Msg::IsOpen());
        EXPECT_EQ(room->status, status);
        EXPECT_TRUE(room->questions.empty());
        EXPECT_EQ(Game::room(), nullptr);
    }
}

TEST_F(RoomOfflineEnterTest, AStartedMatchHoldsItsQuestionsAndThePlayer) {
    Enter(6);
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    EXPECT_EQ(room->status, RoomStatus::ONGAME);
    EXPECT_EQ(Game::room(), room);
    EXPECT_EQ(Game::roomMode(), "SINGLE");
    EXPECT_EQ(room->category, Server::categories()["5"]);
    // No round has been given out yet; the first one moves this from -1 to 0, which the banner's
    // data shows further down.
    EXPECT_EQ(room->roundNum, -1);
    ASSERT_EQ(room->questions.size(), 6u);
    std::set<std::string> texts;
    for (const JSON& round : room->questions) {
        const std::string question = round["question"].Str();
        texts.insert(question);
        // The number after the space ties a question to its right answer: "Pergunta 7" has its
        // space at index 8, so n is "7" and the option at correct_option must be "certa 7",
        // wherever it was placed.
        const std::string n = question.substr(question.find(' ') + 1);
        EXPECT_EQ(round["options"][round["correct_option"].AsInt()], "certa " + n);
    }
    // A set drops duplicates, so six texts for six rounds mean that no question came twice.
    EXPECT_EQ(texts.size(), 6u);

    ASSERT_EQ(room->users.size(), 1u);
    const JSON player = room->users.front();
    EXPECT_EQ(player["id"], Server::id());
    EXPECT_EQ(player["name"], Server::user()["name"]);
    EXPECT_EQ(player["level"].AsInt(), Server::user()["level"].AsInt());
    EXPECT_EQ(player["on"], true);
    EXPECT_EQ(player["score"].AsInt(), 0);

    // The screen opens and the first round's banner carries the round.
    ASSERT_TRUE(driver->RunUntil([] { return !Game::newRoundResp().IsNull(); }, 5));
    const JSON nrr = Game::newRoundResp();
    EXPECT_EQ(nrr["roundNum"].AsInt(), 0);
    EXPECT_EQ(nrr["totalRounds"].AsInt(), 6);
    EXPECT_EQ(nrr["timeToShowNewRound"].AsFloat(), 1.5f);
    EXPECT_EQ(nrr["roundPlayerIndex"].AsInt(), -1);
    EXPECT_EQ(nrr["question"], room->questions[0]["question"]);
    EXPECT_EQ(nrr["users"][0]["id"], Server::id());
    EXPECT_TRUE(GameOpen());
    // Already 1 with nothing answered: the count goes up when a round is given out, so a round
    // that times out is counted too.
    EXPECT_EQ(room->totalAnswers, 1);

    // The options come with the answer time.
    ASSERT_TRUE(UntilAnswerOpen());
    EXPECT_EQ(Game::timeToAnswer(), 20.f);
}

// Of the four lines, one has no options and one is not JSON, which leaves two usable ones. Four
// rounds are still filled, so questions repeat when the bank is smaller than the match.
TEST_F(RoomOfflineEnterTest, BrokenBankLinesAreLeftOut) {
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the 8 would become part of the second byte's escape.
    std::string text =
        "\xC2\xB0"
        "8\xC2\xB0{\"id\": 1, \"question\": \"Q\"}\n{not json\n";
    text += R"({"id": 3, "question": "Duas", "options": ["certa", "errada"]})";
    text += "\n";
    text += R"({"id": 4, "question": "Quatro", "options": ["certa", "b", "c", "d"]})";
    Server::FillQuestionsCrude(text);
    // The category must be in the catalogue as well as in the bank, or Enter refuses it before
    // looking at the questions.
    Server::categories().Set("8", JSON::Rec({{"id", 8}, {"name", "Teste"}, {"color", "ff0000"}}));
    Enter(4, 8);
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    ASSERT_EQ(room->questions.size(), 4u);
    for (const JSON& round : room->questions) {
        SCOPED_TRACE(round.ToString());
        EXPECT_TRUE(round["question"] == "Duas" || round["question"] == "Quatro");
        // The line with four options is cut to three at most, and the right one has to survive the
        // cut.
        EXPECT_LE(round["options"].Count(), 3u);
        EXPECT_EQ(round["options"][round["correct_option"].AsInt()], "certa");
    }
}

TEST_F(RoomOfflineEnterTest, TheCategorysPriorityGroupsSteerThePicks) {
    // Ids 3 to 6 are the lines at positions 2 to 5; a sure group takes every
    // pick, and a later sure group overrides it.
    struct Case {
        const char* name;
        // Each group is its probability, then the first and last id of its range, both included: 3
        // to 6 is four questions, exactly the four rounds asked for, so the expected set leaves no
        // room for a pick from outside or a repeat.
        std::vector<std::pair<float, std::pair<int, int>>> groups;
        std::set<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"one sure group",
         {{1.f, {3, 6}}},
         {"Pergunta 3", "Pergunta 4", "Pergunta 5", "Pergunta 6"}},
        {"a later sure group wins",
         {{1.f, {3, 6}}, {1.f, {11, 14}}},
         {"Pergunta 11", "Pergunta 12", "Pergunta 13", "Pergunta 14"}},
        {"a group that never wins",
         {{0.f, {3, 6}}, {1.f, {17, 20}}},
         {"Pergunta 17", "Pergunta 18", "Pergunta 19", "Pergunta 20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server::QuestionPriorities priorities = Server::questionPriorities();
        auto& groups = priorities["5"];
        // Drops the groups the previous case left; other categories keep theirs, since the whole
        // table is handed back.
        groups.clear();
        for (const auto& [prob, range] : c.groups) {
            groups.emplace_back(
                "5", JSON::Rec({{"prob", prob},
                                {"idRanges", JSON::List({JSON::Rec({{"begin", range.first},
                                                                    {"end", range.second}})})}}));
        }
        Server::SetQuestionPriorities(std::move(priorities));
        Enter(4);
        ASSERT_EQ(room->status, RoomStatus::ONGAME);
        std::set<std::string> picked;
        for (const JSON& round : room->questions) picked.insert(round["question"].Str());
        EXPECT_EQ(picked, c.expected);
        // A room still ONGAME would refuse the next case, and so would a match screen still in
        // ENDING, so both are closed and given two seconds to settle.
        room->ExitRoom();
        Game::instance()->CloseScreen();
        driver->StepSeconds(2.0);
    }
}

}  // namespace
}  // namespace vorn::test
