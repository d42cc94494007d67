#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "server/standings/RankingFunctions.h"
#include "server/standings/StandingsQuery.h"
#include "server/store/Database.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

constexpr int64_t kT = 1'699'000'000'000;  // progress times, before the server's clock

// Players booking their rounds through "userProgress", then asking for the
// standings: what the ranking shows is what the progress ledger applied.
class StandingsTest : public ServerFixture {
  protected:
    // Registers `name` (e-mail from the name) and keeps the token.
    std::string Player(const std::string& name) {
        tokens[name] = RegisterAndLogin(name + "@example.com", "segredo1", name);
        return tokens[name];
    }

    // Books `points` in `category` as single-player rounds of at most 300.
    void Earn(const std::string& name, int64_t category, int64_t points) {
        Json list = Json::array();
        while (points > 0) {
            const int64_t score = std::min<int64_t>(points, 300);
            list.push_back({{"type", "score"},
                            {"datetime", kT + (++rounds)},
                            {"info",
                             {{"score", score},
                              {"total_corrects", 1},
                              {"total_answers", 1},
                              {"type", "SINGLE"},
                              {"categoryId", category}}}});
            points -= score;
        }
        const ApiResult r = Call("userProgress", {{"progressList", list}, {"returnInfos", nullptr}},
                                 tokens.at(name));
        ASSERT_EQ(r.status, 200) << r.raw.body;
    }

    ApiResult Ranking(const std::string& name, const Json& fields) {
        AdvanceClock(200);  // inside the limit per second
        return Call("ranking", fields, tokens.at(name));
    }

    // "name:score" of each entry, in order.
    static std::vector<std::string> Rows(const ApiResult& r) {
        std::vector<std::string> rows;
        for (const Json& e : r.body.at("ranking")) {
            rows.push_back(e.at("name").get<std::string>() + ":" +
                           std::to_string(e.at("score").get<int64_t>()));
        }
        return rows;
    }

    std::map<std::string, std::string> tokens;
    int64_t rounds = 0;
};

TEST_F(StandingsTest, RanksByScoreTiesToTheOlderAccountAndCountsEachCategoryApart) {
    for (const char* name : {"Ana", "Bia", "Caio", "Duda"}) Player(name);
    // Category 3: Bia and Caio tie; Ana is older than Duda, who ties with her.
    Earn("Ana", 3, 200);
    Earn("Bia", 3, 500);
    Earn("Caio", 3, 500);
    Earn("Duda", 3, 200);
    Earn("Duda", 5, 50);  // another category: only in its own and the totals

    ApiResult r = Ranking("Duda", {{"categoryId", "3"}});
    ASSERT_EQ(r.status, 200) << r.raw.body;
    EXPECT_EQ(Rows(r), (std::vector<std::string>{"Bia:500", "Caio:500", "Ana:200", "Duda:200"}));
    EXPECT_EQ(r.body["me"], (Json{{"position", 4}, {"score", 200}}))
        << "Duda is fourth, not tied third";

    r = Ranking("Duda", {{"categoryId", 5}});  // a number works as the id's text does
    EXPECT_EQ(Rows(r), std::vector<std::string>{"Duda:50"});
    EXPECT_EQ(r.body["me"], (Json{{"position", 1}, {"score", 50}}));

    // The totals: 500, 500, 250, 200.
    r = Ranking("Ana", {{"categoryId", "0"}});
    EXPECT_EQ(Rows(r), (std::vector<std::string>{"Bia:500", "Caio:500", "Duda:250", "Ana:200"}));
    EXPECT_EQ(r.body["me"], (Json{{"position", 4}, {"score", 200}}));

    // Public fields only, the id as the search gives it.
    const Json& first = r.body["ranking"][0];
    EXPECT_EQ(first.size(), 5u) << first.dump();
    EXPECT_TRUE(first.at("id").is_string());
    EXPECT_TRUE(first.contains("level") && first.contains("thumbnail"));
}

TEST_F(StandingsTest, AnEmptyCategoryAndAPlayerWithoutScoreHaveNoPlace) {
    Player("Ana");
    Player("Bia");
    Earn("Bia", 2, 10);
    ApiResult r = Ranking("Ana", {{"categoryId", "7"}});
    ASSERT_EQ(r.status, 200) << r.raw.body;
    EXPECT_EQ(r.body["ranking"], Json::array());
    EXPECT_EQ(r.body["me"], false);
    r = Ranking("Ana", {{"categoryId", "2"}});
    EXPECT_EQ(Rows(r), std::vector<std::string>{"Bia:10"});
    EXPECT_EQ(r.body["me"], false) << "Ana has not scored in 2";
}

// The list stops at its length; the user's place below it still comes.
TEST_F(StandingsTest, TheUserOutsideTheTopGetsTheirPlace) {
    const int players = server::RankingFunctions::kLength + 5;
    Player("Last");
    Earn("Last", 1, 1);
    for (int i = 0; i < players; ++i) {
        const std::string name = "P" + std::to_string(i);
        Player(name);
        Earn(name, 1, 10 + i);
    }
    Player("Later");  // ties with Last, a newer account: placed after
    Earn("Later", 1, 1);
    const ApiResult later = Ranking("Later", {{"categoryId", "1"}});
    EXPECT_EQ(later.body["me"], (Json{{"position", players + 2}, {"score", 1}}));
    const ApiResult r = Ranking("Last", {{"categoryId", "1"}});
    ASSERT_EQ(r.status, 200) << r.raw.body;
    ASSERT_EQ(r.body["ranking"].size(),
              static_cast<std::size_t>(server::RankingFunctions::kLength));
    EXPECT_EQ(r.body["ranking"][0]["score"], 10 + players - 1);
    EXPECT_EQ(r.body["me"], (Json{{"position", players + 1}, {"score", 1}}));
}

TEST_F(StandingsTest, RefusesBadCategoriesLeaguesAndFloods) {
    Player("Ana");
    struct Case {
        const char* what;
        Json fields;
        int status;
    };
    const std::vector<Case> cases = {
        {"no category", Json::object(), 400},
        {"a category as a list", {{"categoryId", Json::array({1})}}, 400},
        {"an unknown category", {{"categoryId", "99"}}, 400},
        {"a negative category", {{"categoryId", -1}}, 400},
        {"a category past any integer", {{"categoryId", 1e300}}, 400},
        {"a huge category text", {{"categoryId", std::string(10'000, '9')}}, 400},
        {"SQL in the category", {{"categoryId", "1 OR 1=1"}}, 400},
        {"a league as an object", {{"categoryId", "1"}, {"leagueId", Json::object()}}, 400},
        {"a league nobody made", {{"categoryId", "1"}, {"leagueId", 424242}}, 404},
    };
    for (const Case& c : cases) {
        const ApiResult r = Ranking("Ana", c.fields);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw.body;
        EXPECT_TRUE(r.body.contains("error")) << c.what;
    }

    // A flood: past the calls allowed per second, refused until the next one.
    int refused = 0;
    for (int i = 0; i < 3 * server::RankingFunctions::kCallsPerSecond; ++i) {
        if (Call("ranking", {{"categoryId", "0"}}, tokens["Ana"]).status == 429) ++refused;
    }
    EXPECT_GE(refused, 2 * server::RankingFunctions::kCallsPerSecond - 1);
    AdvanceClock(1000);
    EXPECT_EQ(Call("ranking", {{"categoryId", "0"}}, tokens["Ana"]).status, 200);
    EXPECT_EQ(Call("ranking", {{"categoryId", "0"}}).status, 401) << "needs a session";
}

// The standings read an index range, not the whole table: the plan SQLite
// picks for the store's query names the index and sorts nothing.
TEST_F(StandingsTest, TheTopIsOneRangeOfTheStandingsIndex) {
    server::Database db(DataDir() / "vorn.db");
    server::Statement plan =
        db.Prepare(std::string("EXPLAIN QUERY PLAN ") + server::StandingsQuery::kGameWideTopSql);
    plan.Bind(1, 1).Bind(2, 50);
    std::string text;
    while (plan.Step()) text += plan.Text(3) + "\n";
    EXPECT_NE(text.find("user_scores_standings"), std::string::npos) << text;
    EXPECT_EQ(text.find("TEMP B-TREE"), std::string::npos) << text;
}

}  // namespace
}  // namespace server_test
