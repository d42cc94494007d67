// The daily bonus: granted once per calendar day of the server's time zone,
// counted over the days played in a row, with a cycle's extra points on its
// seventh day (the last cycle's from the fourth on), booked once.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "server/game/LevelTable.h"
#include "server/progress/DailyBonus.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

using server::DailyBonus;
using server::Json;

constexpr int64_t kHourMs = 60 * 60 * 1000;
constexpr int64_t kDayMs = 24 * kHourMs;

class DailyBonusTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        token = RegisterAndLogin("ana@example.com");
        // Past whatever the sign-in may have granted, and past its streak.
        AdvanceClock(2 * kDayMs);
    }
    ApiResult Sync(const Json& returnInfos, const std::string& who = "") {
        return Call("userProgress", {{"progressList", Json::array()}, {"returnInfos", returnInfos}},
                    who.empty() ? token : who);
    }
    // Today's bonus as the start of a session asks for it.
    Json Bonus(const std::string& who = "") {
        auto reply = Sync({{"dailyBonus", 1}, {"user", 1}, {"scores", 1}}, who);
        EXPECT_EQ(reply.status, 200) << reply.raw.body;
        last = reply.body;
        return reply.body["dailyBonus"];
    }
    // The next calendar day, at the same hour.
    void NextDay() { AdvanceClock(kDayMs); }

    std::string token;
    Json last;
};

TEST(DailyBonusRulesTest, DaysFollowTheServersTimeZone) {
    // 2023-11-15 02:30 UTC is still the 14th in Brasília (-03:00).
    const int64_t t = 1'700'015'400'000;
    EXPECT_EQ(DailyBonus::DayOf(t, 0), 19676);
    EXPECT_EQ(DailyBonus::DayOf(t, -180), 19675);
    EXPECT_EQ(DailyBonus::DayOf(t + kHourMs, -180), 19676);
    EXPECT_EQ(DailyBonus::DayOf(t, 14 * 60), 19676);
    // Before 1970 the days still begin at midnight.
    EXPECT_EQ(DailyBonus::DayOf(-1, 0), -1);
    EXPECT_EQ(DailyBonus::DayOf(-kDayMs, 0), -1);
}

TEST(DailyBonusRulesTest, ACyclesExtraComesOnItsSeventhDayAndTheLastStays) {
    struct Case {
        int64_t day, extra;
    };
    for (const Case& c : std::vector<Case>{{0, 0},
                                           {5, 0},
                                           {6, 2000},
                                           {7, 0},
                                           {13, 3000},
                                           {20, 4000},
                                           {27, 5000},
                                           {28, 0},
                                           {34, 5000},
                                           {41, 5000},
                                           {700 * 7 - 1, 5000}}) {
        EXPECT_EQ(DailyBonus::ExtraFor(c.day), c.extra) << c.day;
        EXPECT_FALSE(DailyBonus::ItemsFor(c.day).empty()) << c.day;
    }
}

TEST_F(DailyBonusTest, ASecondSignInTheSameDayGetsNothing) {
    const Json first = Bonus();
    ASSERT_FALSE(first.is_null());
    ASSERT_TRUE(first.is_object()) << first.dump();
    EXPECT_EQ(first["day"], 0);
    ASSERT_TRUE(first["prize"]["items"].is_object());
    const Json items = last["user"]["items"];
    for (const auto& [name, count] : first["prize"]["items"].items()) {
        EXPECT_EQ(items[name], count) << name;
    }
    AdvanceClock(2 * kHourMs);
    EXPECT_TRUE(Bonus().is_null());
    EXPECT_TRUE(Bonus().is_null());
    // Nothing was credited twice.
    EXPECT_EQ(last["user"]["items"], items);
    // A synchronisation that does not ask grants nothing either.
    NextDay();
    auto reply = Sync({{"user", 1}});
    EXPECT_EQ(reply.status, 200);
    EXPECT_FALSE(reply.body.contains("dailyBonus"));
    EXPECT_EQ(Bonus()["day"], 1);
}

TEST_F(DailyBonusTest, AWeekInARowEndsWithTheCyclesExtraAndAMissedDayStartsAgain) {
    int64_t before = 0;
    for (int day = 0; day < 7; ++day) {
        const Json bonus = Bonus();
        ASSERT_TRUE(bonus.is_object()) << day;
        EXPECT_EQ(bonus["day"], day);
        const int64_t total = last["scores"]["0"]["score"].get<int64_t>();
        if (day == 6) {
            EXPECT_EQ(bonus["prize"]["score"], 2000);
            EXPECT_EQ(total - before, 2000);
        } else {
            EXPECT_FALSE(bonus["prize"].contains("score")) << day;
            EXPECT_EQ(total, before) << day;
        }
        before = total;
        NextDay();
    }
    EXPECT_EQ(Bonus()["day"], 7);
    // Two days later the streak starts again from its first day.
    AdvanceClock(2 * kDayMs);
    EXPECT_EQ(Bonus()["day"], 0);
}

TEST_F(DailyBonusTest, PastTheFourthCycleTheStreakKeepsTheLastReward) {
    Json bonus;
    for (int day = 0; day <= 34; ++day) {
        bonus = Bonus();
        ASSERT_EQ(bonus["day"], day);
        if (day == 27) {
            EXPECT_EQ(bonus["prize"]["score"], 5000);
        }
        if (day == 28) {
            EXPECT_FALSE(bonus["prize"].contains("score"));
        }
        NextDay();
    }
    EXPECT_EQ(bonus["prize"]["score"], 5000);
}

TEST_F(DailyBonusTest, TheDayTurnsAtMidnightOfTheServersTimeZone) {
    // The fixture's clock starts at 2023-11-14 22:13 UTC, 19:13 in Brasília.
    EXPECT_EQ(Bonus()["day"], 0);
    AdvanceClock(4 * kHourMs);  // 02:13 UTC, still the 14th in Brasília
    EXPECT_TRUE(Bonus().is_null());
    AdvanceClock(kHourMs);  // 03:13 UTC, the 15th
    EXPECT_EQ(Bonus()["day"], 1);
}

TEST_F(DailyBonusTest, EachUserHasTheirOwnDayAndBadAsksAreRefused) {
    const std::string bia = RegisterAndLogin("bia@example.com");
    AdvanceClock(2 * kDayMs);
    EXPECT_EQ(Bonus()["day"], 0);
    // Ana's bonus does not use up Bia's, and Bia's call cannot touch Ana's.
    EXPECT_EQ(Bonus(bia)["day"], 0);
    EXPECT_TRUE(Bonus(bia).is_null());
    EXPECT_TRUE(Bonus().is_null());
    for (const Json& returnInfos : {Json{{"dailyBonus", "1"}}, Json{{"dailyBonus", Json::object()}},
                                    Json{{"dailyBonus", 1.5}}, Json::array({1})}) {
        SCOPED_TRACE(returnInfos.dump());
        NextDay();
        EXPECT_NE(Sync(returnInfos).status, 200);
        // A refused call granted nothing: the day is still to be had.
        const Json bonus = Bonus();
        EXPECT_TRUE(bonus.is_object());
    }
    // Without a session nothing is granted.
    NextDay();
    EXPECT_NE(Sync({{"dailyBonus", 1}}, "not-a-token").status, 200);
    EXPECT_TRUE(Bonus().is_object());
}

TEST_F(DailyBonusTest, TheTimeZoneIsASetting) {
    settings.dailyBonusUtcOffsetMinutes = 0;
    Restart();
    token = RegisterAndLogin("caio@example.com");
    AdvanceClock(2 * kDayMs);
    // 22:13 UTC: on UTC days the next one begins within two hours.
    EXPECT_EQ(Bonus()["day"], 0);
    AdvanceClock(kHourMs);
    EXPECT_TRUE(Bonus().is_null());
    AdvanceClock(kHourMs);
    EXPECT_EQ(Bonus()["day"], 1);
}

TEST_F(DailyBonusTest, ACyclesExtraPointsCanReachALevel) {
    // 4,000 points from twenty matches played earlier, merged ten a record.
    const int64_t t = now_.load() - kDayMs;
    Json list = Json::array();
    for (int r = 0; r < 2; ++r) {
        Json dates = Json::array();
        for (int i = 0; i < 10; ++i) dates.push_back(t + 10 * r + i);
        list.push_back({{"type", "score"},
                        {"datetime", dates.back()},
                        {"info",
                         {{"score", 2000},
                          {"total_corrects", 0},
                          {"total_answers", 0},
                          {"type", "SINGLE"},
                          {"categoryId", 0},
                          {"dates", dates}}}});
    }
    auto reply =
        Call("userProgress", {{"progressList", list}, {"returnInfos", {{"user", 1}}}}, token);
    ASSERT_EQ(reply.status, 200) << reply.raw.body;
    ASSERT_EQ(reply.body["user"]["level"], 0);
    for (int day = 0; day < 7; ++day) {
        Bonus();
        NextDay();
    }
    // The week's 2,000 and the bonus of level 1.
    EXPECT_EQ(last["scores"]["0"]["score"], 4000 + 2000 + server::LevelTable::BonusFor(1).score);
    EXPECT_EQ(last["user"]["level"], 1);
    EXPECT_TRUE(last["user"]["new_level_bonus"].is_object());
}

}  // namespace
}  // namespace server_test
