// After a versus match: the ranking, then the prize chest, gold for the
// winner and plain for the others, as the server's end message says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/rooms/Result.h"
#include "client/ui/ChestScreen.h"
#include "engine/ui/Image.h"
#include "tests/client/rooms/OnlineRoomFixture.h"

namespace vorn::test {
namespace {

// Ends matches on the fake channel with a delivered "EndGame" and follows the player from there.
// The local player's index in resultList becomes room->myPosition, and the chest's sprite has to
// agree with it. One test continues from the ranking to the chest, the other leaves the ranking by
// retrying, which puts the room back on the channel with a new "EnterRoom".
class RoomOnlineResultTest : public OnlineRoomFixture {
  protected:
    std::vector<const char*> MoreScreens() const override {
        return {"screens/Result.json", "screens/ChestScreen.json", "screens/NewLevelScreen.json"};
    }
    // Polled while the screen may not exist yet, hence the null checks. An open Result is not
    // enough: its "ResultList" part must be open too.
    static bool RankingOpen() {
        Result* result = Result::instance().Get();
        if (!result || !result->isOpen) return false;
        auto it = result->screens.find("ResultList");
        return it != result->screens.end() && it->second && it->second->isOpen;
    }
    static bool ChestOpen() { return ChestScreen::instance() && ChestScreen::instance()->isOpen; }
};

TEST_F(RoomOnlineResultTest, TheRankingLeadsToTheChestGoldOnlyForTheWinner) {
    struct Case {
        int place;  // of the local player in the ranking
        bool gold;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE("place " + std::to_string(c.place));
        IntoMatch(3);
        JSONList results = Users(3).As<JSONList>();
        // Users(3) lists the local player first. Place 0 swaps that entry with itself; place 1
        // puts the second player on top and the local player at index 1.
        std::swap(results[0], results[static_cast<std::size_t>(c.place)]);
        channel.Deliver(
            "EndGame", JSON::Rec({{"resultList", JSON(results)},
                                  {"prize", JSON::Rec({{"score", 15}, {"items", JSON::Dict()}})}}));
        ASSERT_EQ(room->myPosition, c.place);
        ASSERT_TRUE(
            driver->RunUntil([] { return RankingOpen() && !Global::isLockScreenOpen(); }, 30));
        EXPECT_FALSE(ChestOpen()) << "the chest waits for the ranking";
        ASSERT_TRUE(driver->Tap("UI/Result/ResultList/bottom/btCont")) << driver->GetLastError();
        ASSERT_TRUE(driver->RunUntil([] { return ChestOpen(); }, 10));
        ChestScreen* chest = ChestScreen::instance().Get();
        const auto shown = chest->C<engine::Image>("chest/closed")->GetSprite();
        EXPECT_EQ(shown, c.gold ? chest->chestGoldClosed : chest->chestNormalClosed);
        // If both sprites were the same, the check above would pass for either chest.
        EXPECT_NE(chest->chestGoldClosed, chest->chestNormalClosed);
        // Back to a fresh match for the next case.
        TearDown();
        // The framework runs its own TearDown after the test body, so the last pass also needs a
        // fixture that is set up again.
        SetUp();
    }
}

TEST_F(RoomOnlineResultTest, PlayingAgainAsksForARoomOfTheSameCategory) {
    IntoMatch(2);
    channel.Deliver("EndGame", JSON::Rec({{"resultList", Users(2)}}));
    ASSERT_TRUE(driver->RunUntil([] { return RankingOpen(); }, 30));
    ASSERT_EQ(room->status, RoomStatus::OFF);
    // Drops what the match sent, so the exact comparison below sees only what btRetry sends.
    channel.sent.clear();
    Result::instance()->btRetry();
    ASSERT_EQ(channel.Tasks(), std::vector<std::string>{"EnterRoom"});
    EXPECT_EQ(channel.Last("EnterRoom")["categoryId"].AsInt(), kCategory);
    EXPECT_EQ(room->status, RoomStatus::TRYING_LOBBY);
}

}  // namespace
}  // namespace vorn::test
