#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/server/JourneyFixture.h"

namespace server_test {
namespace {

constexpr const char* kNotAuthor = "Apenas o autor pode ver o dashboard desta jornada.";

// Ana's journey of two blocks (six phases of three questions, right options
// 0, 1 and 2), played by the players of a table: how many of each phase's
// questions they got right, phase by phase from the first (a phase opens
// after a hit in the one before, the second block at 7 stars in the first).
struct Player {
    std::string name;
    std::vector<int> hits;  // per phase played
};

const std::vector<Player> kTable = {
    {"Bia", {3, 3, 1, 2, 1, 3}},
    {"Caio", {1, 2}},
    {"Duda", {3, 1, 3, 1}},
};

class JourneyDashboardTest : public JourneyFixture {
  protected:
    void SetUp() override {
        JourneyFixture::SetUp();
        const Json header = CreateJourney(ana, {"bio", "geo"}, "Volta ao mundo");
        pin = header["pin"];
        journeyId = header["id"];
    }

    void PlayAll(const std::vector<Player>& table) {
        for (const Player& p : table) {
            const std::string token =
                p.name == "Bia" ? bia
                                : RegisterAndLogin(p.name + "@example.com", "segredo1", p.name);
            tokens[p.name] = token;
            Q("enterJourney", {{"pin", pin}}, token);
            const Json map = Map(token, pin);
            for (std::size_t k = 0; k < p.hits.size(); ++k) PlaySlot(token, map, k, p.hits[k]);
        }
    }

    ApiResult Dashboard(const std::string& token) {
        return Q("getJourneyDashboard", {{"journey_id", journeyId}}, token);
    }

    std::string pin;
    std::string journeyId;
    std::map<std::string, std::string> tokens;
};

// Whether `hits` right answers in a phase (PlaySlot answers the first `hits`
// questions right) make question q right.
bool Right(int hits, std::size_t q) {
    return static_cast<int>(q) < hits;
}

TEST_F(JourneyDashboardTest, FiguresAreGroupedByPhaseAndAgreeWithACount) {
    PlayAll(kTable);
    const ApiResult r = Dashboard(ana);
    ASSERT_EQ(r.status, 200) << r.raw.body;
    const Json& journey = r.body["journey"];
    EXPECT_EQ(journey["name"], "Volta ao mundo");
    EXPECT_EQ(journey["id"], journeyId);
    ASSERT_EQ(journey["quizzes"].size(), 6u) << "two blocks of three phases";

    // The phases in map order, as "playJourney" lists them.
    const Json map = Map(ana, pin);
    for (std::size_t k = 0; k < 6; ++k) {
        const Json& phase = journey["quizzes"][k];
        EXPECT_EQ(phase["id"], map["quizzes"][k]["id"]) << "phase " << k;
        ASSERT_EQ(phase["questions"].size(), 3u);
        for (std::size_t q = 0; q < 3; ++q) {
            int corrects = 0;
            for (const Player& p : kTable) corrects += k < p.hits.size() && Right(p.hits[k], q);
            EXPECT_EQ(phase["questions"][q]["num_corrects"], corrects)
                << "phase " << k << " question " << q;
            EXPECT_EQ(phase["questions"][q]["correct_option"], static_cast<int>(q));
        }
    }

    const Json& participants = r.body["participants"];
    ASSERT_EQ(participants.size(), kTable.size());
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        int hits = 0;
        for (int h : kTable[i].hits) hits += h;
        const Json& p = participants[i];
        EXPECT_EQ(p["name"], kTable[i].name) << "in order of user id";
        EXPECT_EQ(p["number_hits"], hits) << kTable[i].name;
        // Every answer is one call (100 ms) after the one before, and each
        // phase starts with one more call.
        const int64_t answers = 3 * static_cast<int64_t>(kTable[i].hits.size());
        const int64_t starts = static_cast<int64_t>(kTable[i].hits.size()) - 1;
        EXPECT_EQ(p["dt_end"].get<int64_t>() - p["dt_start"].get<int64_t>(),
                  100 * (answers - 1 + starts))
            << kTable[i].name;
    }

    // Who chose what in the second phase's first question: its right option
    // for whoever got at least one right there, the next one otherwise.
    const Json& question = journey["quizzes"][1]["questions"][0];
    const ApiResult d = Q("getQuestionDashboardData", {{"question_id", question["id"]}}, ana);
    ASSERT_EQ(d.status, 200) << d.raw.body;
    std::vector<std::vector<int64_t>> expected(3);
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (kTable[i].hits.size() < 2) continue;
        expected[Right(kTable[i].hits[1], 0) ? 0 : 1].push_back(participants[i]["user_id"]);
    }
    EXPECT_EQ(d.body["answers"].get<std::vector<std::vector<int64_t>>>(), expected);

    // One participant's answers over every phase: null where not played.
    Json ids = Json::array();
    for (const Json& phase : journey["quizzes"]) {
        for (const Json& q : phase["questions"]) ids.push_back(q["id"]);
    }
    const ApiResult a = Q("getParticipantAnswers",
                          {{"user_id", participants[1]["user_id"]}, {"question_ids", ids}}, ana);
    ASSERT_EQ(a.status, 200) << a.raw.body;
    ASSERT_EQ(a.body.size(), 18u);
    for (std::size_t k = 0; k < 6; ++k) {
        for (std::size_t q = 0; q < 3; ++q) {
            const Json& chosen = a.body[std::to_string(ids[3 * k + q].get<int64_t>())];
            if (k >= kTable[1].hits.size()) {
                EXPECT_TRUE(chosen.is_null()) << "phase " << k;
            } else {
                EXPECT_EQ(chosen, Right(kTable[1].hits[k], q) ? q : (q + 1) % 3)
                    << "phase " << k << " question " << q;
            }
        }
    }
}

TEST_F(JourneyDashboardTest, AJourneyWithNoParticipantsHasItsPhasesAndNoFigures) {
    // Entering without playing, and the author playing it, make no participant.
    Q("enterJourney", {{"pin", pin}}, bia);
    const Json map = Map(ana, pin);
    PlaySlot(ana, map, 0, 3);
    const ApiResult r = Dashboard(ana);
    ASSERT_EQ(r.status, 200) << r.raw.body;
    EXPECT_EQ(r.body["participants"], Json::array());
    ASSERT_EQ(r.body["journey"]["quizzes"].size(), 6u);
    for (const Json& phase : r.body["journey"]["quizzes"]) {
        for (const Json& q : phase["questions"]) EXPECT_EQ(q["num_corrects"], 0);
    }
}

TEST_F(JourneyDashboardTest, OneWhoLeftTheJourneyNoLongerCounts) {
    PlayAll({{"Bia", {3}}, {"Caio", {3}}});
    Q("leaveJourney", {{"pin", pin}}, bia);
    const Json body = Dashboard(ana).body;
    ASSERT_EQ(body["participants"].size(), 1u) << body.dump();
    EXPECT_EQ(body["participants"][0]["name"], "Caio");
    const Json& first = body["journey"]["quizzes"][0]["questions"][0];
    EXPECT_EQ(first["num_corrects"], 1);
    const ApiResult d = Q("getQuestionDashboardData", {{"question_id", first["id"]}}, ana);
    EXPECT_EQ(d.body["answers"][0].size(), 1u) << "Bia left";
}

TEST_F(JourneyDashboardTest, OnlyTheAuthorReadsItAndBadIdsAreRefused) {
    PlayAll({{"Bia", {3}}});
    const Json question = Dashboard(ana).body["journey"]["quizzes"][0]["questions"][0]["id"];
    const ApiResult mine = Dashboard(bia);
    EXPECT_EQ(mine.status, 403) << mine.raw.body;
    EXPECT_EQ(mine.body.value("error", ""), kNotAuthor);
    EXPECT_EQ(Q("getQuestionDashboardData", {{"question_id", question}}, bia).status, 403);
    EXPECT_EQ(Call("getJourneyDashboard", {{"journey_id", journeyId}}).status, 401);

    struct Case {
        Json fields;
        int status;
    };
    const Case cases[] = {
        {nullptr, 400},
        {{{"journey_id", 1}}, 400},
        {{{"journey_id", Json::array({journeyId})}}, 400},
        {{{"journey_id", ""}}, 404},
        {{{"journey_id", "-1"}}, 404},
        {{{"journey_id", journeyId + "x"}}, 404},
        {{{"journey_id", "99999999999999999999999"}}, 404},
        {{{"journey_id", "1' OR '1'='1"}}, 404},
        {{{"journey_id", std::string(100000, '1')}}, 400},
    };
    for (const Case& c : cases) {
        const ApiResult r = Q("getJourneyDashboard", c.fields, ana);
        EXPECT_EQ(r.status, c.status) << c.fields.dump().substr(0, 80) << r.raw.body;
        EXPECT_FALSE(r.body.value("error", "").empty()) << c.fields.dump().substr(0, 80);
    }
}

}  // namespace
}  // namespace server_test
