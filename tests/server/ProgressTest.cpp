/*
 * Drives the userProgress call of a running server the way a device would and judges the outcome
 * by the reply. Small helpers build score, items and newLevel records; Sync sends a list of them,
 * and SyncOk also expects status 200 and hands back the body, whose progressResult tells how many
 * records were applied, repeated or refused. What was counted stays on the server per user, so the
 * calls within a test build on each other and their order matters. A record is recognised by its
 * times: a test takes a new time for new play and reuses one to stand for a resend.
 */
#include <gtest/gtest.h>

#include <set>

#include "server/game/MatchLimits.h"
#include "server/store/Database.h"
#include "server/store/Store.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

constexpr int64_t kT = 1'699'000'000'000;  // progress times, before the server's clock

// Values are not checked here, so tests can also build impossible records, such as 13 answers in
// one match. Category 0 stands for no category: its points reach the totals alone.
Json Score(int64_t t, int64_t score, int64_t corrects, int64_t answers, int64_t category) {
    return {{"type", "score"},
            {"datetime", t},
            {"info",
             {{"score", score},
              {"total_corrects", corrects},
              {"total_answers", answers},
              {"type", "SINGLE"},
              {"categoryId", category}}}};
}

// `items` maps names to the counts gained, not to new totals: 49 of an item and then 3 more make
// 52 before the limit is applied.
Json Items(int64_t t, Json items) {
    return {{"type", "items"}, {"datetime", t}, {"info", std::move(items)}};
}

// Reports the level the device has shown, which is how a waiting bonus is cleared. It cannot raise
// the level: one the score has not reached is refused.
Json NewLevel(int64_t t, int64_t level) {
    return {{"type", "newLevel"}, {"datetime", t}, {"info", {{"level", level}}}};
}

// A record standing for the records at `dates`, as a device merges them: the
// newest time as its own, the sums as its values.
Json Merged(Json record, std::vector<int64_t> dates) {
    // The last date is taken as the newest, so `dates` must be in rising order and not empty. The
    // time `record` was built with is overwritten, which is why callers pass 0 for it.
    record["datetime"] = dates.back();
    record["info"]["dates"] = dates;
    return record;
}

// Score records worth `points` in all, as a device that played that much
// sends them: merged records of at most 10 matches, each match at most what
// one can give. Their times start at `t`.
std::vector<Json> Earn(int64_t t, int64_t points, int64_t category) {
    using server::MatchLimits;
    // Worked through with 300 points as the most per match: 4,999 points need 17 matches, rounded
    // up. The first record takes 10 matches and 3,000 points, the second the other 7 matches and
    // 1,999 points. Zero or negative points give an empty list.
    std::vector<Json> list;
    while (points > 0) {
        const int64_t matches =
            std::min<int64_t>(10, (points + MatchLimits::kMaxPoints - 1) / MatchLimits::kMaxPoints);
        const int64_t score = std::min(points, matches * MatchLimits::kMaxPoints);
        std::vector<int64_t> dates;
        // `t` runs on from one record to the next, so no two records of a list share a time. A
        // shared one would be taken for a resend or a contradiction and spoil the sum.
        for (int64_t i = 0; i < matches; ++i) dates.push_back(t++);
        Json record = Score(0, score, 0, 0, category);
        record["datetime"] = dates.back();
        record["info"]["dates"] = dates;
        list.push_back(std::move(record));
        points -= score;
    }
    return list;
}

// The patch is merged key by key at every depth, so changing info.categoryId leaves info.score as
// it was. A null in the patch would remove its key.
Json With(Json record, const Json& patch) {
    record.merge_patch(patch);
    return record;
}

// Compared as a whole object, so a reply with a missing or an additional field fails too, not just
// one with a wrong number.
Json Entry(int64_t score, int64_t corrects, int64_t answers) {
    return {{"score", score}, {"total_corrects", corrects}, {"total_answers", answers}};
}

// Logs one user in before each test; the helpers act for that user unless told otherwise.
class ProgressTest : public ServerFixture {
  protected:
    // The base set-up has to come first, because registering and logging in already go through the
    // fixture's server.
    void SetUp() override {
        ServerFixture::SetUp();
        token = RegisterAndLogin("ana@example.com");
    }

    // A list of records (a braced list of one Json would be that Json, not a list).
    using List = std::vector<Json>;

    // An empty `who` means the test's own user, so this helper cannot send a call without a token;
    // tests of anonymous calls use Call directly. A null `returnInfos` is sent as null, not left
    // out.
    ApiResult Sync(const List& list, const Json& returnInfos = {{"user", 1}, {"scores", 1}},
                   const std::string& who = "") {
        return Call("userProgress", {{"progressList", list}, {"returnInfos", returnInfos}},
                    who.empty() ? token : who);
    }

    // The user and scores records after sending `list`.
    Json SyncOk(const List& list) {
        auto reply = Sync(list);
        // EXPECT and not ASSERT, since a googletest ASSERT can only stand in a function returning
        // void. After a failed status the caller still gets the body and goes on.
        EXPECT_EQ(reply.status, 200) << reply.raw.body;
        return reply.body;
    }

    // Counts records, not matches: a merged record with three dates adds one to a single counter.
    static Json Counts(int applied, int repeated, int refused) {
        return {{"applied", applied}, {"repeated", repeated}, {"refused", refused}};
    }

    // Stays valid across Restart; ARecordSentAgainCountsOnce goes on using it after one.
    std::string token;
};

TEST_F(ProgressTest, EachKindOfRecordLandsWhereTheClientReadsIt) {
    struct Case {
        const char* what;
        List list;
        Json scores;
        Json items;
        int64_t level;
    };
    // Key "0" of the scores holds the totals over all categories, and it is there even before
    // anything was sent. Points of a category show up twice, under their own key and in "0". All
    // scores here are far below the 5,000 points of level 1, so the level stays 0.
    const Case cases[] = {
        {"nothing yet", {}, {{"0", Entry(0, 0, 0)}}, Json::object(), 0},
        {"a round of category 5",
         {Score(kT, 300, 3, 4, 5)},
         {{"0", Entry(300, 3, 4)}, {"5", Entry(300, 3, 4)}},
         Json::object(),
         0},
        {"a prize without category counts in the totals only",
         {Score(kT, 30, 0, 0, 0)},
         {{"0", Entry(30, 0, 0)}},
         Json::object(),
         0},
        {"two categories",
         {Score(kT, 100, 1, 2, 5), Score(kT + 1, 50, 2, 2, 9)},
         {{"0", Entry(150, 3, 4)}, {"5", Entry(100, 1, 2)}, {"9", Entry(50, 2, 2)}},
         Json::object(),
         0},
        {"items",
         {Items(kT, {{"Balão", 2}, {"Escudo", 1}})},
         {{"0", Entry(0, 0, 0)}},
         {{"Balão", 2}, {"Escudo", 1}},
         0},
        {"an item name the game does not have is left out",
         {Items(kT, {{"Balão", 1}, {"Bazuca", 9}})},
         {{"0", Entry(0, 0, 0)}},
         {{"Balão", 1}},
         0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A user of its own per case.
        const std::string user = RegisterAndLogin("caso" + std::to_string(++n) + "@example.com");
        // Each case can start again at kT because known times are kept per user.
        auto reply = Sync(c.list, {{"user", 1}, {"scores", 1}}, user);
        ASSERT_EQ(reply.status, 200) << c.what << reply.raw.body;
        EXPECT_EQ(reply.body["scores"], c.scores) << c.what;
        EXPECT_EQ(reply.body["user"]["items"], c.items) << c.what;
        EXPECT_EQ(reply.body["user"]["level"], c.level) << c.what;
        // Every record counts as applied, even the one with an unknown item name: that name is
        // dropped, but its record is not refused.
        EXPECT_EQ(reply.body["progressResult"], Counts(int(c.list.size()), 0, 0)) << c.what;
    }
}

TEST_F(ProgressTest, ItemCountsStayBetweenZeroAndFifty) {
    EXPECT_EQ(SyncOk({Items(kT, {{"Escudo", 49}})})["user"]["items"]["Escudo"], 49);
    // 49 + 3 would be 52 and is cut to 50. Each call takes a later time, as a reused one would be
    // skipped as a repeat and the limit would not be tested.
    EXPECT_EQ(SyncOk({Items(kT + 1, {{"Escudo", 3}})})["user"]["items"]["Escudo"], 50);
    const Json body = SyncOk({Items(kT + 2, {{"Escudo", 1}, {"Cola", 80}})});
    EXPECT_EQ(body["user"]["items"]["Escudo"], 50);
    EXPECT_EQ(body["user"]["items"]["Cola"], 50) << "a first count above the limit is cut too";
    // A negative count is no gain: refused, nothing taken away.
    const Json refused = SyncOk({Items(kT + 3, {{"Escudo", -5}})});
    EXPECT_EQ(refused["progressResult"], Counts(0, 0, 1));
    EXPECT_EQ(refused["user"]["items"]["Escudo"], 50);
}

TEST_F(ProgressTest, ARecordSentAgainCountsOnce) {
    const Json round = Score(kT, 200, 2, 3, 4);
    const Json prize = Items(kT + 1, {{"Cola", 2}});
    // The second `round` and `prize` must be recognised from what the same call has just applied,
    // not just from earlier calls.
    Json body = SyncOk({round, prize, round, prize});
    EXPECT_EQ(body["progressResult"], Counts(2, 2, 0)) << "twice in one call";
    EXPECT_EQ(body["scores"]["0"], Entry(200, 2, 3));
    EXPECT_EQ(body["user"]["items"]["Cola"], 2);

    // The answer was lost: the device sends the same list again, with a new record.
    body = SyncOk({round, prize, Score(kT + 2, 50, 1, 1, 4)});
    EXPECT_EQ(body["progressResult"], Counts(1, 2, 0)) << "again in the next call";
    // The 200 points of the first call plus the 50 of the new record. Had `round` been counted
    // again, this would be 450.
    EXPECT_EQ(body["scores"]["4"], Entry(250, 3, 4));
    EXPECT_EQ(body["user"]["items"]["Cola"], 2);

    // A restart keeps what was applied.
    Restart();
    body = SyncOk({round, prize});
    EXPECT_EQ(body["progressResult"], Counts(0, 2, 0));
    EXPECT_EQ(body["scores"]["0"], Entry(250, 3, 4));
}

TEST_F(ProgressTest, AMergedRecordAddsOnlyWhatWasNotCountedYet) {
    // Two rounds reach the server; the answer is lost.
    SyncOk({Score(kT, 10, 1, 2, 5), Score(kT + 1, 20, 2, 2, 5), Items(kT + 2, {{"Cola", 1}})});
    // The device merged them with newer ones before sending again.
    Json body = SyncOk({Merged(Score(0, 45, 4, 6, 5), {kT, kT + 1, kT + 3}),
                        Merged(Items(0, {{"Cola", 3}, {"Escudo", 1}}), {kT + 2, kT + 4})});
    // A merged record carries sums, so what its dates already brought is taken off first. Of the
    // 45 points, 10 + 20 were counted at kT and kT + 1, which leaves 15 to add; of the 3 Cola, 1
    // was counted at kT + 2, which leaves 2. Adding the sums whole would give 75 points and 4
    // Cola.
    EXPECT_EQ(body["progressResult"], Counts(2, 0, 0));
    EXPECT_EQ(body["scores"]["5"], Entry(45, 4, 6));
    EXPECT_EQ(body["user"]["items"], (Json{{"Cola", 3}, {"Escudo", 1}}));

    // A partly merged record grows with later rounds, and is sent again.
    const Json grown = Merged(Score(0, 60, 5, 8, 5), {kT, kT + 1, kT + 3, kT + 5});
    body = SyncOk({grown});
    // Here the earlier amounts come from a merged record: 60 less the 45 counted so far adds 15.
    EXPECT_EQ(body["scores"]["5"], Entry(60, 5, 8));
    body = SyncOk({grown});
    // All four dates are known by now, so the whole record is a repeat and adds nothing.
    EXPECT_EQ(body["progressResult"], Counts(0, 1, 0));
    EXPECT_EQ(body["scores"]["5"], Entry(60, 5, 8));
    // Its plain first record, should it come again, is known too.
    EXPECT_EQ(SyncOk({Score(kT, 10, 1, 2, 5)})["progressResult"], Counts(0, 1, 0));
    // Dates are known per category: the same time in another category is another record.
    body = SyncOk({Score(kT, 7, 0, 0, 6)});
    EXPECT_EQ(body["progressResult"], Counts(1, 0, 0));
    // 60 points of category 5 and the 7 of category 6.
    EXPECT_EQ(body["scores"]["0"]["score"], 67);
}

TEST_F(ProgressTest, AnEarlierMergedRecordIsTakenOffOnceWhateverItsDates) {
    // Merged prizes of two kinds, both without a category, whose times meet
    // at kT and kT + 2: each kind keeps its own dates.
    const List first = {Merged(Score(0, 30, 0, 0, 0), {kT, kT + 1, kT + 2}),
                        Merged(Items(0, {{"Cola", 2}}), {kT, kT + 2})};
    // Nothing is known yet, so both records count in full. Shared times do not make the items
    // record a repeat of the score record.
    Json body = SyncOk(first);
    EXPECT_EQ(body["progressResult"], Counts(2, 0, 0));
    EXPECT_EQ(body["scores"]["0"], Entry(30, 0, 0));
    EXPECT_EQ(body["user"]["items"]["Cola"], 2);

    // Both grow by one and cover every date of the earlier ones.
    const List grown = {Merged(Score(0, 50, 0, 0, 0), {kT, kT + 1, kT + 2, kT + 3}),
                        Merged(Items(0, {{"Cola", 3}}), {kT, kT + 2, kT + 3})};
    body = SyncOk(grown);
    // Three dates of the grown score record lead back to the same earlier record, whose 30 points
    // may be taken off once: 50 - 30 adds 20. Taking them off per date would subtract 90. In the
    // same way the items record takes its 2 Cola off once and adds 1.
    EXPECT_EQ(body["progressResult"], Counts(2, 0, 0));
    EXPECT_EQ(body["scores"]["0"], Entry(50, 0, 0));
    EXPECT_EQ(body["user"]["items"]["Cola"], 3);

    body = SyncOk(grown);
    EXPECT_EQ(body["progressResult"], Counts(0, 2, 0));
    EXPECT_EQ(body["scores"]["0"], Entry(50, 0, 0));
    EXPECT_EQ(body["user"]["items"]["Cola"], 3);
}

TEST_F(ProgressTest, ARecordThatContradictsWhatWasCountedIsRefused) {
    // The base for all cases: 30 points, 3 right and 3 answers, known as one sum for kT and kT + 1
    // without a share for each.
    SyncOk({Merged(Score(0, 30, 3, 3, 5), {kT, kT + 1})});
    struct Case {
        const char* what;
        Json record;
    };
    const Case cases[] = {
        {"covers only part of an earlier merged record",
         Merged(Score(0, 50, 3, 3, 5), {kT + 1, kT + 2})},
        {"holds less than was counted", Merged(Score(0, 20, 3, 3, 5), {kT, kT + 1, kT + 2})},
        {"holds fewer answers than were counted",
         Merged(Score(0, 40, 3, 2, 5), {kT, kT + 1, kT + 2})},
    };
    // A record overlapping kT + 1 alone gives no way to tell how much of the 30 points it repeats,
    // and one with 20 points would leave 20 - 30, below zero. Refusing changes nothing, so every
    // case meets the same base and one user is enough.
    for (const Case& c : cases) {
        const Json body = SyncOk({c.record});
        EXPECT_EQ(body["progressResult"], Counts(0, 0, 1)) << c.what;
        EXPECT_EQ(body["scores"]["5"], Entry(30, 3, 3)) << c.what;
    }
}

TEST_F(ProgressTest, MalformedRecordsAreRefusedWithoutFailingTheCall) {
    // Eleven dates are one more than the ten a merged record may stand for.
    Json tooManyDates = Score(kT, 1, 0, 0, 1);
    tooManyDates["info"]["dates"] = Json::array();
    for (int i = 0; i < 11; ++i) tooManyDates["info"]["dates"].push_back(kT + i);
    Json repeatedDate = Score(kT, 1, 0, 0, 1);
    repeatedDate["info"]["dates"] = {kT, kT};
    // Dates belong to score and items records; a level report has no sum to merge, so even a
    // single date is refused.
    Json mergedLevel = NewLevel(kT, 2);
    mergedLevel["info"]["dates"] = {kT};
    struct Case {
        const char* what;
        Json record;
    };
    const Case cases[] = {
        {"not an object", 5},
        {"unknown type", {{"type", "bonus"}, {"datetime", kT}, {"info", Json::object()}}},
        {"no time", {{"type", "score"}, {"info", {{"score", 1}}}}},
        {"time not a number", {{"type", "score"}, {"datetime", "ontem"}, {"info", {{"score", 1}}}}},
        {"info not an object", {{"type", "score"}, {"datetime", kT}, {"info", 1}}},
        {"no score", {{"type", "score"}, {"datetime", kT}, {"info", {{"categoryId", 1}}}}},
        {"negative score", Score(kT, -10, 0, 0, 1)},
        {"fractional score", {{"type", "score"}, {"datetime", kT}, {"info", {{"score", 1.5}}}}},
        {"absurd score", Score(kT, 5'000'000'000, 0, 0, 1)},
        {"category not a number", With(Score(kT, 1, 0, 0, 1), {{"info", {{"categoryId", "5"}}}})},
        {"mode not a text", With(Score(kT, 1, 0, 0, 1), {{"info", {{"type", 3}}}})},
        {"item count not a number", Items(kT, {{"Cola", "2"}})},
        {"eleven dates", tooManyDates},
        {"a date twice", repeatedDate},
        {"a merged new level", mergedLevel},
        {"level past the last", NewLevel(kT, 10)},
        {"a level the score has not reached", NewLevel(kT, 3)},
        {"more points than a match gives", Score(kT, 301, 12, 12, 1)},
        {"more points than three matches give",
         Merged(Score(0, 901, 0, 0, 1), {kT, kT + 1, kT + 2})},
        {"more answers than a match has", Score(kT, 10, 1, 13, 1)},
        {"more right answers than answers", Score(kT, 10, 3, 2, 1)},
        {"a category the game does not have", Score(kT, 10, 1, 1, 99)},
        {"a negative category", Score(kT, 10, 1, 1, -1)},
    };
    for (const Case& c : cases) {
        // Each bad record travels with the same good one. That one is applied in the first round
        // and is a repeat in all later ones, hence the check on the sum of both counters. A bad
        // record that stopped the list would leave that sum at 0.
        const Json body = SyncOk({c.record, Score(kT + 100, 1, 1, 1, 1)});
        EXPECT_EQ(body["progressResult"]["refused"], 1) << c.what;
        EXPECT_EQ(body["progressResult"]["applied"].get<int>() +
                      body["progressResult"]["repeated"].get<int>(),
                  1)
            << c.what;
    }
    // Only the good record ever counted, once.
    const Json body = SyncOk({});
    EXPECT_EQ(body["scores"]["0"], Entry(1, 1, 1));
    EXPECT_EQ(body["user"]["level"], 0);
}

TEST_F(ProgressTest, TheLevelFollowsTheTotalScoreAndItsBonusIsShownOnce) {
    // One point short of level 1. The times run from kT - 100 to kT - 84, clear of those used
    // below.
    Json body = SyncOk(Earn(kT - 100, 4999, 1));
    EXPECT_EQ(body["user"]["level"], 0);
    // A missing field passes as well as a null one, since reading an absent key of a non-const
    // Json yields null.
    EXPECT_TRUE(body["user"]["new_level_bonus"].is_null());

    body = SyncOk({Score(kT + 1, 1, 0, 0, 1)});
    const Json bonusItems = {{"Escudo", 1}, {"Resposta certa", 1}};
    EXPECT_EQ(body["user"]["level"], 1);
    EXPECT_EQ(body["user"]["new_level_bonus"], (Json{{"score", 500}, {"items", bonusItems}}));
    EXPECT_EQ(body["user"]["items"], bonusItems) << "the bonus is credited";
    EXPECT_EQ(body["scores"]["0"]["score"], 5000 + 500);
    EXPECT_EQ(body["scores"]["1"]["score"], 5000) << "bonus points count in the totals only";

    // The device showed it and says so; an older report never lowers the level.
    body = SyncOk({NewLevel(kT + 2, 1)});
    EXPECT_TRUE(body["user"]["new_level_bonus"].is_null());
    body = SyncOk({NewLevel(kT + 3, 0)});
    EXPECT_EQ(body["user"]["level"], 1);
}

TEST_F(ProgressTest, ABonusThatPassesTheNextThresholdRaisesTheLevelAgain) {
    // 49,250 points reach level 3; its bonus of 1,500 passes 50,000, level 4
    // (bonus 2,000). Records climb a few matches at a time, so the total is
    // put in the store first (a store of a server that levelled in other ways).
    const int64_t start = 49'250;
    // An empty list changes nothing; this call just fetches the id needed to write to the store
    // directly.
    const int64_t userId = SyncOk({})["user"]["id"];
    {
        // The block closes this second handle on the store before the server is called again.
        server::Database db(DataDir() / server::Store::kFileName);
        db.Prepare("INSERT INTO user_scores (user_id, category_id, score) VALUES (?, 0, ?)")
            .Bind(1, userId)
            .Bind(2, start - 1)
            .Run();
    }
    // This one point brings 49,249 to 49,250 and makes the server work out the level anew.
    const Json body = SyncOk({Score(kT, 1, 1, 1, 2)});
    // 49,250 + 1,500 = 50,750 passes 50,000, and the 2,000 of level 4 make 52,750. The user jumps
    // from level 0 to 3 and gets no bonus for the levels in between: the 500 of level 1 is not in
    // the sum. Both bonuses are shown to the device as one.
    const int64_t bonuses = 1'500 + 2'000;
    EXPECT_EQ(body["user"]["level"], 4);
    EXPECT_EQ(body["scores"]["0"]["score"], start + bonuses);
    EXPECT_EQ(body["user"]["new_level_bonus"]["score"], bonuses);

    // A report of level 3 (the device had not seen level 4 yet) keeps the level 4 bonus.
    EXPECT_FALSE(SyncOk({NewLevel(kT + 1, 3)})["user"]["new_level_bonus"].is_null());
}

TEST_F(ProgressTest, ReturnInfosNamesWhatComesBack) {
    const Json everything = {{"cards", 1}, {"questions", 1}};
    // Asking with version 1 makes the server tell its current versions, from which the cases below
    // are built.
    const Json versions = Sync({}, everything).body;
    const int64_t cardVersion = versions["cardVersion"];
    const int64_t bankVersion = versions["questionsLastUpdate"];
    // The "older cards" case asks with cardVersion - 1. With a version of 1 that would be 0, which
    // asks for nothing, and the case would test something else.
    ASSERT_GE(cardVersion, 2);
    ASSERT_GT(bankVersion, 0);

    using Keys = std::set<std::string>;
    struct Case {
        const char* what;
        Json returnInfos;
        Keys keys;
    };
    const Case cases[] = {
        {"none", nullptr, {}},
        {"empty", Json::object(), {}},
        {"user", {{"user", 1}}, {"user"}},
        {"zero and false ask for nothing",
         {{"user", 0}, {"scores", false}, {"sponsors", 1}},
         {"sponsors"}},
        {"cards the device has", {{"cards", cardVersion}}, {}},
        {"older cards", {{"cards", cardVersion - 1}}, {"cards", "cardVersion"}},
        {"the bank the device has", {{"questions", bankVersion}}, {}},
        {"an older bank", {{"questions", 1}}, {"questionsLastUpdate"}},
        {"unknown keys are ignored", {{"leagues", 1}}, {}},
        {"the session restore",
         {{"user", 1},
          {"dailyBonus", 1},
          {"popup", 1},
          {"cards", 1},
          {"scores", 1},
          {"categories", 1},
          {"questions", 1},
          {"sponsors", 1},
          {"publicJourneys", 1}},
         {"user", "dailyBonus", "popup", "cards", "cardVersion", "scores", "categories",
          "questionsLastUpdate", "sponsors", "publicJourneys"}},
        {"the introductions on their own", {{"sponsorIntros", 1}}, {"sponsorIntros"}},
    };
    for (const Case& c : cases) {
        auto reply = Sync({}, c.returnInfos);
        ASSERT_EQ(reply.status, 200) << c.what << reply.raw.body;
        Keys keys;
        // progressResult is left out because it reports on the list sent, not on what returnInfos
        // asked for.
        for (const auto& [key, value] : reply.body.items()) {
            if (key != "progressResult") keys.insert(key);
        }
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

TEST_F(ProgressTest, RefusesCallsItCannotRead) {
    // An unknown token and a missing one give the same error type.
    EXPECT_EQ(Sync({}, {{"user", 1}}, "no-such-token").body["type"], "AUTH");
    auto anonymous = Call("userProgress", {{"progressList", Json::array()}});
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_EQ(anonymous.body["type"], "AUTH");

    struct Case {
        const char* what;
        Json fields;
    };
    // One record above the limit; OneCallCarriesAtMostItsShareOfMatches shows that a list of 1,000
    // is still read.
    std::vector<Json> tooMany(1001, Score(kT, 1, 0, 0, 1));
    const Case cases[] = {
        {"list not a list", {{"progressList", Score(kT, 5, 0, 0, 1)}}},
        {"returnInfos not an object",
         {{"progressList", List{Score(kT, 5, 0, 0, 1)}}, {"returnInfos", "all"}}},
        {"returnInfos with a text",
         {{"progressList", List{Score(kT, 5, 0, 0, 1)}}, {"returnInfos", {{"user", "yes"}}}}},
        {"too many records", {{"progressList", tooMany}}},
    };
    // Unlike a bad record, which is refused alone, a call that cannot be read is refused whole.
    // The lists hold valid records, so any part applied before the error would show in the totals
    // checked below.
    for (const Case& c : cases) {
        auto reply = Call("userProgress", c.fields, token);
        EXPECT_EQ(reply.status, 400) << c.what;
        EXPECT_EQ(reply.body["type"], "BADREQUEST") << c.what;
    }
    // Nothing of a refused call was applied.
    EXPECT_EQ(SyncOk({})["scores"]["0"], Entry(0, 0, 0));
    // Without a list there is nothing to apply.
    EXPECT_EQ(Call("userProgress", nullptr, token).body["progressResult"], Counts(0, 0, 0));
}

TEST_F(ProgressTest, OneCallCarriesAtMostItsShareOfMatches) {
    using server::MatchLimits;
    // A flood of absurd records counts nothing.
    const List flood(1000, Score(kT, 1'000'000'000, 0, 0, 1));
    Json body = SyncOk(flood);
    EXPECT_EQ(body["progressResult"], Counts(0, 0, 1000));
    EXPECT_EQ(body["user"]["level"], 0);
    EXPECT_EQ(body["scores"]["0"], Entry(0, 0, 0));

    // Honest records past the call's share wait for the next call; what the
    // device resends then counts once.
    const int64_t share = settings.progressMatchesPerCall * MatchLimits::kMaxPoints;
    // One match more than the share. This relies on progressMatchesPerCall being a multiple of 10:
    // full records of ten matches then fill the share exactly, and the match left over is alone in
    // the last record, the one refused.
    const List earned = Earn(kT, share + MatchLimits::kMaxPoints, 3);
    body = SyncOk(earned);
    EXPECT_EQ(body["progressResult"]["refused"], 1);
    // Category 3 is checked and not the totals, which also hold the bonuses of the levels passed.
    EXPECT_EQ(body["scores"]["3"]["score"], share);
    // Repeats take nothing from the share; otherwise the last record would be refused again
    // however often the device sent the list.
    body = SyncOk(earned);
    EXPECT_EQ(body["progressResult"]["refused"], 0);
    EXPECT_EQ(body["scores"]["3"]["score"], share + MatchLimits::kMaxPoints);
}

TEST_F(ProgressTest, EachUserHasTheirOwnRecords) {
    const std::string other = RegisterAndLogin("bia@example.com", "segredo2", "Bia");
    const Json round = Score(kT, 100, 1, 1, 3);
    SyncOk({round});
    // Same time, category and values as the first user's record, yet it is applied: times known
    // for one user say nothing about another.
    const Json body = Sync({round}, {{"scores", 1}}, other).body;
    EXPECT_EQ(body["progressResult"], Counts(1, 0, 0));
    EXPECT_EQ(body["scores"]["0"], Entry(100, 1, 1));
    EXPECT_EQ(SyncOk({})["scores"]["0"], Entry(100, 1, 1));
}

}  // namespace
}  // namespace server_test
