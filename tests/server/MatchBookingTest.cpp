#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <random>

#include "engine/platform/Log.h"
#include "server/ServerContext.h"
#include "server/match/MatchBooking.h"
#include "server/match/MatchRules.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

using server::MatchRules;

// The booking against a store of its own, as the match engine calls it at
// the end of each match.
class MatchBookingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        userId = store.Users().Create({"ana@example.com", "ana@example.com", "Ana", "", 1}, 0);
        seat.id = std::to_string(userId);
        seat.userId = userId;
        seat.name = "Ana";
    }
    void TearDown() override { engine::Log::Reset(); }

    int64_t ItemCount() {
        int64_t count = 0;
        for (const auto& [name, n] : store.Users().Items(userId)) count += n;
        return count;
    }

    struct Mute {
        Mute() { engine::Log::SetEcho(false); }
    } mute;
    TempFolder folder;
    server::ServerSettings settings;
    server::Clock clock{[] { return int64_t(1'000); }};
    server::Store store{folder.Path(), 0};
    server::PasswordHasher hasher{1};
    server::InstructionQueue instructions;
    server::MailOutbox outbox{folder.Path() / "outbox"};
    server::Catalog catalog =
        server::Catalog::Load(server::ServerSettings::DefaultSeedDir() / "catalog");
    boost::asio::io_context io;
    server::HashPool hashing{io.get_executor(), 1, 4, 4};
    server::SignInLimits limits{settings, clock};
    server::ServerContext context{settings, store,  clock, hasher, instructions, outbox, catalog,
                                  hashing,  limits, "",    {}};
    std::mt19937 random{7};
    server::MatchBooking booking{context, random};
    int64_t userId = 0;
    server::Seat seat;
};

// A win each match: every tenth brings the ten-wins bonus; the totals hold
// the match points times three, the prize and the bonus, nothing twice.
TEST_F(MatchBookingTest, EveryTenthWinGivesTheBonusAndEachMatchCountsOnce) {
    seat.score = 40;
    seat.corrects = 5;
    seat.roundsPlayed = MatchRules::kRounds;
    int64_t expectedTotal = 0;
    for (int match = 1; match <= 20; ++match) {
        const int64_t endMs = 10'000 * match;
        const server::Json extras = booking.Book(seat, 0, 3, MatchRules::kRounds, true, endMs);
        const bool tenth = match % MatchRules::kWinsPerBonus == 0;
        EXPECT_EQ(extras.contains("bonus10Victories"), tenth) << match;
        ASSERT_TRUE(extras.contains("prize")) << match;
        EXPECT_EQ(extras["prize"]["score"], 5 * MatchRules::kPrizePointsPerCorrect);
        EXPECT_FALSE(extras.contains("bonusAllCorrect"));
        expectedTotal += 40 * MatchRules::kBookedFactor + 5 * MatchRules::kPrizePointsPerCorrect +
                         (tenth ? MatchRules::kTenWinsBonusPoints : 0);
        // The same match again (a second call for it) adds nothing.
        const auto before = store.Scores().Of(userId, 0).score;
        booking.Book(seat, 0, 3, MatchRules::kRounds, true, endMs);
        EXPECT_EQ(store.Scores().Of(userId, 0).score, before) << match;
    }
    const auto category = store.Scores().Of(userId, 3);
    EXPECT_EQ(category.score, 20 * 40 * MatchRules::kBookedFactor);
    EXPECT_EQ(category.totalCorrects, 20 * 5);
    EXPECT_EQ(category.totalAnswers, 20 * MatchRules::kRounds);
    EXPECT_EQ(store.Scores().Of(userId, 0).score, expectedTotal);
}

// Every round right: the all-correct bonus in the category. Left before the
// end: the points of the rounds played, no prize, bonus or win.
TEST_F(MatchBookingTest, AllCorrectBonusAndWhatALeaverKeeps) {
    seat.score = 80;
    seat.corrects = MatchRules::kRounds;
    seat.roundsPlayed = MatchRules::kRounds;
    const server::Json all = booking.Book(seat, 1, 2, MatchRules::kRounds, true, 1000);
    const int64_t bonus = MatchRules::kAllCorrectBonusPerRound * MatchRules::kRounds;
    EXPECT_EQ(all["bonusAllCorrect"]["score"], bonus);
    EXPECT_EQ(store.Scores().Of(userId, 2).score, 80 * MatchRules::kBookedFactor + bonus);
    const int64_t items = ItemCount();
    EXPECT_EQ(items, 2);  // second place: two prize items

    seat.score = 15;
    seat.corrects = 2;
    seat.roundsPlayed = 3;
    const server::Json left = booking.Book(seat, 0, 2, MatchRules::kRounds, false, 2000);
    EXPECT_TRUE(left.empty());
    const auto category = store.Scores().Of(userId, 2);
    EXPECT_EQ(category.score,
              80 * MatchRules::kBookedFactor + bonus + 15 * MatchRules::kBookedFactor);
    EXPECT_EQ(category.totalAnswers, MatchRules::kRounds + 3);
    EXPECT_EQ(ItemCount(), items);
    EXPECT_EQ(store.Progress().CountDates({userId, server::MatchBooking::kWinType, 0}), 0);
}

}  // namespace
}  // namespace server_test
