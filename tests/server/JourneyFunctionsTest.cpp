/*
 * Drives journeys through the server's own calls: Ana writes them, Bia plays them, and each test
 * reads the answers and now and then the database behind them. A test creates a journey, takes the
 * PIN from its header and uses that PIN in the calls that follow. The order of calls matters,
 * because a map read can use up an edit alert and because a quiz opens only after the ones before
 * it went well enough.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/journey/JourneyPlayFunctions.h"
#include "server/quiz/QuizCalls.h"
#include "tests/server/JourneyFixture.h"

namespace server_test {
namespace {

using JourneyFunctionsTest = JourneyFixture;

TEST_F(JourneyFunctionsTest, AnAuthorsThreeBlocksArePlayedThroughToTheChestOnce) {
    const Json header = CreateJourney(ana, {"geo", "his", "exa"}, "Volta ao mundo");
    const std::string pin = header["pin"];
    ASSERT_EQ(pin.size(), 6u);
    EXPECT_EQ(Q("enterJourney", {{"pin", pin}}, bia).status, 200);

    Json map = Map(bia, pin);
    EXPECT_EQ(map["name"], "Volta ao mundo");
    EXPECT_EQ(map["map_info"]["blocksThemes"], Json::array({"geo", "his", "exa"}));
    // Each theme is one block of three quizzes, so three themes make nine slots.
    ASSERT_EQ(map["quizzes"].size(), 9u);
    EXPECT_EQ(map["prize"], false);
    EXPECT_EQ(map["quizzes"][0]["completed"], false);
    EXPECT_EQ(map["quizzes"][0]["number_questions"], 3);

    // Not complete yet: no chest.
    EXPECT_EQ(Q("getPrizeJourney", {{"pin", pin}}, bia).status, 409);

    // 3 + 3 + 1 stars a block; the last answer brings the updated list.
    const int hits[] = {3, 3, 1, 3, 3, 1, 3, 3, 1};
    // Slots must be played in order. The lone hit in each block's third quiz brings it to exactly
    // seven stars, which is what opens the next block.
    for (std::size_t k = 0; k < 9; ++k) {
        // The map was read before any play, but PlaySlot takes only the ids from it, so it need
        // not be read again.
        const Json last = PlaySlot(bia, map, k, hits[k]);
        EXPECT_EQ(last["nextQuestion"], false);
        EXPECT_EQ(last["result"]["number_hits"], hits[k]);
        ASSERT_EQ(last["quizzes"].size(), 9u);
        EXPECT_EQ(last["quizzes"][k]["completed"], true);
        EXPECT_EQ(last["quizzes"][k]["best_number_hits"], hits[k]);
    }
    // A worse replay keeps the best result.
    EXPECT_EQ(PlaySlot(bia, map, 0, 1)["quizzes"][0]["best_number_hits"], 3);

    const ApiResult prize = Q("getPrizeJourney", {{"pin", pin}}, bia);
    ASSERT_EQ(prize.status, 200) << prize.raw.body;
    EXPECT_EQ(prize.body["prize"]["score"], server::JourneyPlayFunctions::kPrizeScore);
    EXPECT_FALSE(prize.body["prize"]["items"].empty());
    EXPECT_EQ(Map(bia, pin)["prize"], true);

    // A 409 also answers a journey that isn't finished, so the error text is what shows that this
    // refusal is about the prize already taken.
    const ApiResult again = Q("getPrizeJourney", {{"pin", pin}}, bia);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body.value("error", ""), "Já coletou o prêmio!");

    // Credited and booked exactly once.
    server::Database db = Store();
    server::Statement score = db.Prepare(
        "SELECT s.score FROM user_scores s JOIN users u ON u.id = s.user_id "
        "WHERE u.name = 'Bia' AND s.category_id = 0");
    ASSERT_TRUE(score.Step());
    // At least, not equal: the row may hold other points of Bia's besides the prize.
    EXPECT_GE(score.Int(0), server::JourneyPlayFunctions::kPrizeScore);
    server::Statement booked =
        db.Prepare("SELECT COUNT(*) FROM progress_groups WHERE type = 'journeyPrize'");
    ASSERT_TRUE(booked.Step());
    // The count covers all users, and Bia alone asked for a prize; a second booking by the refused
    // call would make it 2.
    EXPECT_EQ(booked.Int(0), 1);
}

TEST_F(JourneyFunctionsTest, ListsSearchAndLeavingFollowTheQuizRules) {
    const std::string mine = CreateJourney(ana, {"bio"}, "Biologia marinha")["pin"];
    const std::string other = CreateJourney(bia, {"lit"}, "Poesia")["pin"];
    // Entering puts Bia's journey in Ana's list, next to the one she wrote herself.
    Q("enterJourney", {{"pin", other}}, ana);

    const Json lists = Q("getJourneys", nullptr, ana).body;
    EXPECT_EQ(Names(lists), (std::vector<std::string>{"Poesia", "Biologia marinha"}));
    // The search ignores case and matches inside the name: "MARI" finds "marinha".
    EXPECT_EQ(Names(Q("getJourneys", {{"search", "MARI"}}, ana).body),
              std::vector<std::string>{"Biologia marinha"});
    // As a bare LIKE pattern "%" would match both names; it has to be taken as a plain character,
    // which neither name holds.
    EXPECT_EQ(Names(Q("getJourneys", {{"search", "%"}}, ana).body), std::vector<std::string>{});
    // Entry 0 is "Poesia": Ana entered it, and Bia as its author adds nothing to the count.
    EXPECT_EQ(lists[0]["num_players"], 1);

    // A journey's quizzes never show among the author's quizzes.
    EXPECT_TRUE(Q("getQuizzes", nullptr, ana).body.empty());

    EXPECT_EQ(Q("leaveJourney", {{"pin", mine}}, ana).status, 403) << "the author deletes";
    const ApiResult left = Q("leaveJourney", {{"pin", other}}, ana);
    EXPECT_EQ(Names(left.body), std::vector<std::string>{"Biologia marinha"});
    const ApiResult deleted = Q("deleteJourney", {{"pin", mine}}, ana);
    ASSERT_EQ(deleted.status, 200) << deleted.raw.body;
    // The answer is the remaining list. It is empty only because Ana left "Poesia" before this
    // call.
    EXPECT_TRUE(deleted.body.empty());
    EXPECT_EQ(Q("playJourney", {{"pin", mine}}, bia).status, 404);

    server::Database db = Store();
    server::Statement quizzes = db.Prepare(
        "SELECT COUNT(*) FROM quizzes q JOIN users u ON u.id = q.admin_id "
        "WHERE u.name = 'Ana'");
    ASSERT_TRUE(quizzes.Step());
    // Ana saved no quiz of her own, so rows left here could only be the three of the deleted
    // journey.
    EXPECT_EQ(quizzes.Int(0), 0) << "its quizzes went with it";
}

TEST_F(JourneyFunctionsTest, EditingKeepsTheResultsOfQuizzesSentBack) {
    const std::string pin = CreateJourney(ana, {"bio"})["pin"];
    const Json map = Map(bia, pin);
    PlaySlot(bia, map, 0, 3);

    const ApiResult data = Q("getJourneyData", {{"pin", pin}}, ana);
    ASSERT_EQ(data.status, 200) << data.raw.body;
    EXPECT_EQ(data.body["quizzes"][0]["questions"][1]["correct_option"], 1);
    // A copy, so that data.body still has quiz 0 at its old place when it is moved below.
    Json edit = data.body;
    // Quiz 0 moves to slot 2, slot 0 gets a new quiz, a block is added.
    edit["quizzes"][2] = data.body["quizzes"][0];
    // JourneyQuiz carries no id, so this slot is saved as a new quiz. The quiz that was in slot 2
    // is dropped from the journey.
    edit["quizzes"][0] = JourneyQuiz();
    edit["map_info"]["blocksThemes"] = {"bio", "qui"};
    // Two themes now need six quizzes: the three there were and these three.
    for (int i = 0; i < 3; ++i) edit["quizzes"].push_back(JourneyQuiz());
    edit["name"] = "Nova jornada";
    const ApiResult saved = Q("setJourney", edit, ana);
    ASSERT_EQ(saved.status, 200) << saved.raw.body;
    EXPECT_EQ(saved.body["pin"], pin) << "an edit keeps the PIN";

    // This read takes the alert, so the map itself is checked on the next one.
    EXPECT_TRUE(Map(bia, pin).contains("updateAlert")) << "told of the edit first";
    const Json after = Map(bia, pin);
    EXPECT_EQ(after["name"], "Nova jornada");
    ASSERT_EQ(after["quizzes"].size(), 6u);
    EXPECT_EQ(after["quizzes"][2]["id"], map["quizzes"][0]["id"]);
    // The result follows the quiz's id, not its slot: the three hits made in slot 0 now show in
    // slot 2, and slot 0 starts afresh.
    EXPECT_EQ(after["quizzes"][2]["best_number_hits"], 3);
    EXPECT_EQ(after["quizzes"][0]["completed"], false);
}

}  // namespace
}  // namespace server_test

namespace server_test {
namespace {

TEST_F(JourneyFunctionsTest, AJourneysQuizzesDoNotCountAgainstTheAuthorsQuizLimit) {
    CreateJourney(ana, {"bio", "geo"});
    // Stops one short of the limit. Had the journey's six quizzes counted, the save at i =
    // kMaxQuizzesPerAuthor - 6 would already be refused.
    for (int64_t i = 0; i + 1 < server::QuizCalls::kMaxQuizzesPerAuthor; ++i) {
        // Moves on a whole window before each batch of kSaves, the first one included, so that the
        // limit on saves per window does not end the loop.
        if (i % server::QuizCalls::kSaves == 0) AdvanceClock(server::QuizCalls::kSaveWindowMs);
        ASSERT_EQ(Q("setQuiz", Quiz("Sala " + std::to_string(i)), ana).status, 200) << i;
    }
    // A fresh window, so the refusal below comes from the number of quizzes and not from the pace
    // of saving.
    AdvanceClock(server::QuizCalls::kSaveWindowMs);
    EXPECT_EQ(Q("setQuiz", Quiz("A última"), ana).status, 200)
        << "the journey's six are not quizzes";
    EXPECT_EQ(Q("setQuiz", Quiz("Uma a mais"), ana).status, 409);
}

}  // namespace
}  // namespace server_test

namespace server_test {
namespace {

TEST_F(JourneyFunctionsTest, AnEditByTheAuthorAlertsAPlayerOnce) {
    const std::string pin = CreateJourney(ana, {"bio"})["pin"];
    // Bia has to visit before the edit: only a player who has seen the journey can be told that it
    // changed.
    EXPECT_FALSE(Map(bia, pin).contains("updateAlert")) << "a first visit is no update";
    Json edit = Q("getJourneyData", {{"pin", pin}}, ana).body;
    edit["name"] = "Outro nome";
    ASSERT_EQ(Q("setJourney", edit, ana).status, 200);
    const Json alerted = Map(bia, pin);
    ASSERT_TRUE(alerted.contains("updateAlert")) << alerted.dump();
    EXPECT_FALSE(alerted["updateAlert"].value("message", "").empty());
    EXPECT_EQ(Map(bia, pin)["name"], "Outro nome") << "once only";
    // This is Ana's first read since the edit, so an alert due to her would still be waiting.
    EXPECT_FALSE(Map(ana, pin).contains("updateAlert")) << "never the author";
}

}  // namespace
}  // namespace server_test
