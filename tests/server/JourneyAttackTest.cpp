/*
 * Sends malformed, out-of-turn, foreign and too frequent journey calls and checks that each is
 * refused with the right status. Ana usually owns the journeys and Bia tries what is not open to
 * her, so a refusal can be told apart from a call that fails for everyone. Several tests read the
 * data back afterwards to show that a refused call changed nothing. Time is moved with
 * AdvanceClock, which lets the rate limits be tested without waiting.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/journey/JourneyCalls.h"
#include "tests/server/JourneyFixture.h"

namespace server_test {
namespace {

using server::JourneyCalls;

using JourneyAttackTest = JourneyFixture;

TEST_F(JourneyAttackTest, RecordsThatCannotBeSavedAreRefusedWithAPortugueseReason) {
    // Builds a one-block journey and replaces or adds a single field, so that field is what the
    // refusal is about.
    const auto with = [](const char* key, Json value) {
        Json j = Journey("Jornada", {"bio"});
        j[key] = std::move(value);
        return j;
    };
    Json seven = Journey("Jornada", {"bio", "bio", "bio", "bio", "bio", "bio", "bio"});
    Json short2 = Journey("Jornada", {"bio"});
    // A block takes three quizzes; dropping the one at index 2 leaves two.
    short2["quizzes"].erase(2);
    Json emptySlot = Journey("Jornada", {"bio"});
    // The array still has three entries, so counting them would not reveal the gap.
    emptySlot["quizzes"][1] = nullptr;
    Json mixed = Journey("Jornada", {"bio"});
    // Only the middle quiz gets this two-option question; its neighbours keep the kind Journey
    // gave them.
    mixed["quizzes"][1]["questions"] = Json::array({Question("V?", {"V", "F"}, 0)});
    Json badQuestion = Journey("Jornada", {"bio"});
    badQuestion["quizzes"][0]["questions"][0]["correct_option"] = 7;
    Json hugeId = Journey("Jornada", {"bio"});
    // Too many digits for a 64-bit id, so it must be refused and not overflow into some other
    // quiz's id.
    hugeId["quizzes"][0]["id"] = "99999999999999999999999";

    struct Case {
        const char* what;
        Json fields;
        int status;
        // Null where the wording is left open; the loop still asks for a non-empty error.
        const char* message;
    };
    // A pin turns the save into a change of an existing journey, hence 404 for one that is not
    // found. The huge title is 2 << 20 characters, 2 MiB, and is refused for its size with 413,
    // not 400.
    const Case cases[] = {
        {"no title", with("name", nullptr), 400, "Preencha o título"},
        {"a title that is a list", with("name", Json::array({"a"})), 400, nullptr},
        {"a huge title", with("name", std::string(2 << 20, 'x')), 413, nullptr},
        {"no blocks", with("map_info", {{"blocksThemes", Json::array()}}), 400,
         "A jornada deve ter ao menos um cenário!"},
        {"seven blocks", seven, 400, "Limite de cenários."},
        {"an unknown theme", with("map_info", {{"blocksThemes", {"xyz"}}}), 400, nullptr},
        {"a theme that is a number", with("map_info", {{"blocksThemes", {5}}}), 400, nullptr},
        {"map_info that is text", with("map_info", "bio"), 400, nullptr},
        {"two quizzes in a block", short2, 400, "Todos os cenários devem estar preenchidos!"},
        {"an empty slot", emptySlot, 400, "Todos os cenários devem estar preenchidos!"},
        {"quizzes that is an object", with("quizzes", Json::object()), 400, nullptr},
        {"quizzes of two kinds", mixed, 400, nullptr},
        {"a right option past the last", badQuestion, 400, nullptr},
        {"a quiz id that is not this journey's", hugeId, 400, nullptr},
        {"a pin that is not there", with("pin", "ZZZZZZ"), 404, nullptr},
    };
    for (const Case& c : cases) {
        const ApiResult r = Q("setJourney", c.fields, ana);
        EXPECT_EQ(r.status, c.status) << c.what << " " << r.raw.body.substr(0, 200);
        if (c.message) {
            EXPECT_EQ(r.body.value("error", ""), c.message) << c.what;
        }
        EXPECT_FALSE(r.body.value("error", "").empty()) << c.what;
    }
    EXPECT_TRUE(Q("getJourneys", nullptr, ana).body.empty()) << "nothing was saved";
}

TEST_F(JourneyAttackTest, AnotherUserCannotEditDeleteOrReadTheAnswersOfAJourney) {
    const Json header = CreateJourney(ana, {"bio"});
    const std::string pin = header["pin"];
    // What the author reads back carries the pin and the quiz ids, so sending it to setJourney
    // edits this journey and does not create another.
    const Json data = Q("getJourneyData", {{"pin", pin}}, ana).body;

    Json takeover = data;
    takeover["name"] = "Minha agora";
    EXPECT_EQ(Q("setJourney", takeover, bia).status, 403);
    EXPECT_EQ(Q("deleteJourney", {{"pin", pin}}, bia).status, 403);
    EXPECT_EQ(Q("getJourneyData", {{"pin", pin}}, bia).status, 403);
    // Read as Ana, to show that the refused save and delete left the journey in place under its
    // old name.
    EXPECT_EQ(Map(ana, pin)["name"], "Jornada de teste");

    // Nor steal Ana's quizzes into a journey of her own.
    const std::string biaPin = CreateJourney(bia, {"geo"})["pin"];
    Json steal = Q("getJourneyData", {{"pin", biaPin}}, bia).body;
    // The journey and pin are Bia's own, so she may edit it; the foreign quiz id alone causes the
    // 400.
    steal["quizzes"][0]["id"] = data["quizzes"][0]["id"];
    const ApiResult stolen = Q("setJourney", steal, bia);
    EXPECT_EQ(stolen.status, 400) << stolen.raw.body;
    // The same quiz twice in one journey is refused as well.
    Json twice = data;
    twice["quizzes"][1] = data["quizzes"][0];
    EXPECT_EQ(Q("setJourney", twice, ana).status, 400);
}

TEST_F(JourneyAttackTest, LockedQuizzesAndWrongKindsOfIdsAreRefused) {
    const std::string pin = CreateJourney(ana, {"bio", "geo"})["pin"];
    const Json map = Map(bia, pin);
    const std::string jid = map["id"];
    const std::string q0 = map["quizzes"][0]["id"];
    const std::string q1 = map["quizzes"][1]["id"];
    // With three quizzes to a block, q3 is the first of the second block. Bia has played nothing,
    // so both q1 and q3 are still locked for her and answer 409.
    const std::string q3 = map["quizzes"][3]["id"];
    const std::string other = CreateJourney(ana, {"lit"})["pin"];
    const std::string otherQuiz = Map(bia, other)["quizzes"][0]["id"];
    struct Case {
        const char* function;
        Json fields;
        int status;
    };
    // 409 is a well-formed call made too early, 404 an id or pin that leads nowhere, and 400 a
    // missing field or one of the wrong type or size. So "1e9" is text that matches no journey and
    // gets 404, while 100,000 digits get 400.
    const Case cases[] = {
        {"playJourneyQuiz", {{"quizId", q1}, {"journeyId", jid}}, 409},
        {"playJourneyQuiz", {{"quizId", q3}, {"journeyId", jid}}, 409},
        {"playJourneyQuiz", {{"quizId", otherQuiz}, {"journeyId", jid}}, 404},
        {"playJourneyQuiz", {{"quizId", 5}, {"journeyId", jid}}, 400},
        {"playJourneyQuiz", {{"quizId", q0}, {"journeyId", Json::array()}}, 400},
        {"playJourneyQuiz", {{"quizId", q0}, {"journeyId", "-1"}}, 404},
        {"playJourneyQuiz", {{"quizId", q0}, {"journeyId", "1e9"}}, 404},
        {"playJourneyQuiz", {{"quizId", q0}, {"journeyId", std::string(100000, '9')}}, 400},
        {"playJourneyQuiz", {{"quizId", q0}}, 400},
        {"answerQuestion", {{"answer", 0}, {"quizIdforJourney", q0}, {"journeyId", jid}}, 409},
        {"answerQuestion", {{"answer", 0}, {"quizIdforJourney", 7}, {"journeyId", jid}}, 400},
        {"playJourney", {{"pin", 123456}}, 400},
        {"playJourney", {{"pin", "' OR 1=1"}}, 404},
        {"getPrizeJourney", {{"pin", pin}}, 409},
        {"getJourneys", {{"search", Json::object()}}, 400},
        {"enterJourney", nullptr, 400},
    };
    for (const Case& c : cases) {
        const ApiResult r = Q(c.function, c.fields, bia);
        EXPECT_EQ(r.status, c.status)
            << c.function << " " << c.fields.dump().substr(0, 80) << r.raw.body;
        EXPECT_FALSE(r.body.value("error", "").empty()) << c.function;
    }
    // A play under way takes answers of its own kind only.
    ASSERT_EQ(Q("playJourneyQuiz", {{"quizId", q0}, {"journeyId", jid}}, bia).status, 200);
    // With q0 started, the answer gets past the 409 seen in the table and is refused for its
    // value, 9.
    const ApiResult wrong =
        Q("answerQuestion", {{"answer", 9}, {"quizIdforJourney", q0}, {"journeyId", jid}}, bia);
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(Q("getJourneys", nullptr, "").status, 401);
}

TEST_F(JourneyAttackTest, GuessingPinsAndFloodsAreCut) {
    const std::string pin = CreateJourney(ana)["pin"];
    for (int i = 0; i < server::QuizCalls::kPinMisses; ++i) {
        // Starting at 10 keeps the tail at two digits, so the guesses AAAA10, AAAA11 and so on are
        // different six-character pins while kPinMisses is at most 90.
        EXPECT_EQ(Q("enterJourney", {{"pin", "AAAA" + std::to_string(10 + i)}}, bia).status, 404);
    }
    // Even the right pin is refused now, so the reply does not tell Bia that she found one.
    EXPECT_EQ(Q("enterJourney", {{"pin", pin}}, bia).status, 429);
    EXPECT_EQ(Q("enterJourney", {{"pin", pin}}, ana).status, 200) << "others go on";

    AdvanceClock(1000);  // a fresh second for the flood

    // The loop uses up exactly one second's allowance, so the call after it is the first one over.
    for (int i = 0; i < server::QuizCalls::kCallsPerSecond; ++i) {
        EXPECT_EQ(Call("getJourneys", nullptr, ana).status, 200) << i;
    }
    const ApiResult cut = Call("getJourneys", nullptr, ana);
    EXPECT_EQ(cut.status, 429);
    EXPECT_EQ(cut.body["type"], "TOOMANYREQUESTS");
    AdvanceClock(1000);
    EXPECT_EQ(Call("getJourneys", nullptr, ana).status, 200);
}

TEST_F(JourneyAttackTest, AuthorsHaveALimitOfJourneysAndSaves) {
    // Each creation counts as a save, so this loop spends Bia's whole allowance and the next
    // setJourney gets 429.
    for (int i = 0; i < server::QuizCalls::kSaves; ++i) CreateJourney(bia);
    EXPECT_EQ(Q("setJourney", Journey("Mais uma", {"bio"}), bia).status, 429);
    // The save limit has to be reached first: with a lower limit on journeys, the loop above would
    // be refused before kSaves was spent.
    EXPECT_LE(static_cast<int64_t>(server::QuizCalls::kSaves), JourneyCalls::kMaxJourneysPerAuthor);
}

}  // namespace
}  // namespace server_test
