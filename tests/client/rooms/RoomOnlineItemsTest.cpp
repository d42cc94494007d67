// The versus room's item messages on a fake channel: the match screen's
// choice goes out as "SendItem", the server's "ExecuteItems" and effects
// reach the screen, the unfreeze goes out without a target, and a copy
// ("Cola") arrives alone in a "UserAnswer".

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "tests/client/rooms/OnlineRoomFixture.h"

namespace vorn::test {
namespace {

class RoomOnlineItemsTest : public OnlineRoomFixture {
  protected:
    void ItemPhase(const JSON& items) {
        channel.Deliver("NewRound", JSON::Rec({{"roundNum", 0},
                                               {"totalRounds", 4},
                                               {"timeToShowNewRound", 1.5},
                                               {"timeToItems", 5},
                                               {"roundPlayerIndex", -1},
                                               {"items", items},
                                               {"question", "Quanto é 2 + 2?"}}));
        ASSERT_TRUE(driver->RunUntil([] { return Game::state() == GameState::SELECT_ITEM; }, 3));
        driver->StepSeconds(0.4);
    }
    bool Tap(const std::string& path) {
        const bool hit = driver->Tap("UI/Game/" + path);
        driver->StepSeconds(0.4);
        return hit;
    }
    static JSON WithEffects(JSON users, int seat, const char* item) {
        users[seat].Set("effects", JSON::List({JSON::Rec({{"item", item}})}));
        return users;
    }
};

TEST_F(RoomOnlineItemsTest, TheChoiceGoesOutAndTheRoundsEffectsComeIn) {
    IntoMatch(3);
    ItemPhase(JSON::Rec({{"Congelar", 1}, {"Descongelar", 1}}));
    ASSERT_TRUE(Tap("items/list/list/Congelar"));
    ASSERT_TRUE(Tap("items/chooseTarget/circle/icon (2)/back"));
    ASSERT_TRUE(Tap("items/btSend"));
    ASSERT_EQ(channel.Tasks().back(), "SendItem");
    EXPECT_EQ(channel.Last("SendItem").ToString(),
              JSON::Rec({{"item", "Congelar"}, {"target", "u3"}}).ToString());

    // Someone froze this player too: the uses play, the marks follow the users.
    const JSON users = WithEffects(Users(3), 0, "Congelar");
    channel.Deliver("ExecuteItems",
                    JSON::Rec({{"users", users},
                               {"itemsUses", JSON::List({JSON::Rec({{"item", "Congelar"},
                                                                    {"userId", "u2"},
                                                                    {"target", Server::id()},
                                                                    {"animTime", 1.0}})})}}));
    EXPECT_EQ(Game::state(), GameState::SHOW_ITEMS_USES);
    EXPECT_TRUE(Game::instance()->CheckEffect("Congelar", JSON::Null()));
    driver->StepSeconds(1.5);
    channel.Deliver("ShowOptions",
                    JSON::Rec({{"options", JSON::List({JSON("3"), JSON("4"), JSON("5")})},
                               {"timeToAnswer", 10}}));
    driver->StepSeconds(0.6);
    EXPECT_TRUE(Game::frozen());
    ASSERT_TRUE(Tap("options/btDescongelar/Descongelar"));
    EXPECT_FALSE(Game::frozen());
    EXPECT_EQ(channel.Last("SendItem").ToString(),
              JSON::Rec({{"item", "Descongelar"}, {"target", JSON::Null()}}).ToString());

    // A copy shows the other player's choice in the copy colour.
    channel.Deliver("UserAnswer", JSON::Rec({{"num_cola", 2}}));
    auto* copied = engine::ScreenDriver::Find(OptionButton(2))->GetComponent<engine::Image>();
    const engine::Color copy = Game::instance()->opcCopyColor;
    EXPECT_NEAR(copied->GetColor().r, copy.r, 0.01f);
    EXPECT_NEAR(copied->GetColor().g, copy.g, 0.01f);
    EXPECT_EQ(room->status, RoomStatus::ONGAME) << "a copy alone is no protocol error";
    ASSERT_TRUE(driver->Tap(OptionButton(2)));
    EXPECT_EQ(channel.Last("SelectOption")["numOpc"].AsInt(), 2);
}

}  // namespace
}  // namespace vorn::test
