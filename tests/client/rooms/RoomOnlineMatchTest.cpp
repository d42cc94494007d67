// A versus match as the server drives it, through the real match screen:
// the round's messages and the player's reports, the end and its message,
// protocol errors and lost connections, and an answer the closed channel
// drops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client/rooms/OnlineRoomFixture.h"

namespace vorn::test {
namespace {

class RoomOnlineMatchTest : public OnlineRoomFixture {
  protected:
    // The end sequence has run (the synchronisation with the server too):
    // the match screen closed, "Home" on top.
    bool UntilHome() {
        return Pump([] { return IsCurrent(kHome) && !GameOpen(); });
    }
    bool Removed() const {
        return Msg::IsOpen() && Msg::GetTitle() == "Problemas de conexão com o servidor" &&
               Msg::GetText() == "Você foi removido da sala.";
    }
};

TEST_F(RoomOnlineMatchTest, ARoundGoesBackAndForthAndTheEndGoesHome) {
    IntoMatch(3);
    EXPECT_EQ(Game::room(), room);
    IntoAnswerPhase();
    EXPECT_EQ(channel.Last("SendItem").ToString(),
              JSON::Rec({{"item", JSON::Null()}, {"target", JSON::Null()}}).ToString());

    ASSERT_TRUE(driver->Tap(OptionButton(1))) << driver->GetLastError();
    EXPECT_EQ(Game::state(), GameState::ANSWERED);
    ASSERT_EQ(channel.Tasks().back(), "SelectOption");
    EXPECT_EQ(channel.Last("SelectOption")["numOpc"].AsInt(), 1);
    EXPECT_GT(channel.Last("SelectOption")["timeToAnswer"].AsFloat(), 0.f);

    // The verdict: scores in the users, the right answer marked.
    JSON users = Users(3);
    users[0].Set("score", 10);
    channel.Deliver("UserAnswer", JSON::Rec({{"users", users}, {"correct_option", 1}}));
    EXPECT_EQ(room->users[0]["score"].AsInt(), 10);

    // The end: the local player won, the default message, then home.
    JSONList results = users.As<JSONList>();
    channel.Deliver("EndGame", JSON::Rec({{"resultList", JSON(results)}}));
    EXPECT_EQ(room->status, RoomStatus::OFF);
    EXPECT_EQ(room->myPosition, 0);
    EXPECT_EQ(Game::state(), GameState::ENDING);
    ASSERT_TRUE(UntilHome());
    EXPECT_FALSE(Global::isLockScreenOpen());
    // A second end is ignored.
    channel.Deliver("EndGame", JSON::Rec({{"resultList", JSON(results)}}));
    EXPECT_EQ(room->status, RoomStatus::OFF);
}

TEST_F(RoomOnlineMatchTest, TheEndsReasonIsItsMessageAndAnAbsentPlayerHasNoPlace) {
    IntoMatch();
    const std::string reason = "O outro jogador saiu da partida antes do fim";
    channel.Deliver("EndGame", JSON::Rec({{"reason", reason},
                                          {"resultList", JSON::List({JSON::Rec({{"id", "u9"}})})},
                                          {"prize", JSON::Rec({{"score", 5}})}}));
    EXPECT_EQ(room->myPosition, -1);
    EXPECT_TRUE(room->prize.IsMap());
    // A message of more than 30 characters stays 3.3 s.
    driver->StepSeconds(3.0);
    EXPECT_TRUE(GameOpen());
    ASSERT_TRUE(UntilHome());
}

TEST_F(RoomOnlineMatchTest, AMatchMessageOutsideTheMatchRemovesThePlayer) {
    struct Case {
        const char* task;
        bool inLobby;
    };
    const std::vector<Case> cases = {
        {"NewRound", true},   {"ExecuteItems", true}, {"ShowOptions", true},
        {"UserAnswer", true}, {"StartRoom", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        channel.sent.clear();
        if (c.inLobby) {
            IntoLobby();
        } else {
            // "StartRoom" needs the lobby: in the match it is the error.
            IntoMatch();
        }
        channel.Deliver(c.task, JSON::Rec({{"users", Users(2)}}));
        EXPECT_EQ(room->status, RoomStatus::OFF);
        EXPECT_TRUE(Removed());
        EXPECT_EQ(channel.Tasks().back(), "ExitRoom");
        ASSERT_TRUE(UntilHome());
        Msg::CloseMsg(true);
        driver->StepSeconds(1);
    }
    // Not in a room: logged only.
    channel.sent.clear();
    channel.Deliver("NewRound", JSON::Rec({}));
    EXPECT_FALSE(Msg::IsOpen());
    EXPECT_TRUE(channel.sent.empty());
}

TEST_F(RoomOnlineMatchTest, OutOfRoomEndsTheMatchOrTheLobbyWithItsReason) {
    IntoLobby();
    channel.Deliver("OutOfRoom", JSON::Rec({{"reason", "A sala foi fechada."}}));
    EXPECT_EQ(room->status, RoomStatus::OFF);
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "A sala foi fechada.");
    driver->StepFrames(2);
    EXPECT_TRUE(IsCurrent(kHome));
    Msg::CloseMsg(true);
    driver->StepSeconds(1);

    IntoMatch();
    channel.Deliver("OutOfRoom", JSON::Rec({{"reason", "Você ficou inativo."}}));
    EXPECT_EQ(room->status, RoomStatus::OFF);
    EXPECT_EQ(Game::state(), GameState::ENDING);
    ASSERT_TRUE(UntilHome());
}

TEST_F(RoomOnlineMatchTest, ALostChannelInAMatchRemovesThePlayerAndSyncs) {
    IntoMatch();
    IntoAnswerPhase();
    channel.open = false;
    room->Disconnected();
    EXPECT_EQ(room->status, RoomStatus::OFF_DISCONNECTED);
    EXPECT_TRUE(Removed());
    ASSERT_TRUE(UntilHome());
    EXPECT_FALSE(Global::isLoadScreenOpen());
    // Sending needs the channel: nothing left for the server.
    EXPECT_EQ(channel.Tasks().back(), "SendItem");
    channel.open = true;
    room->Connected();
    EXPECT_EQ(room->status, RoomStatus::OFF);
}

TEST_F(RoomOnlineMatchTest, AnAnswerTheClosedChannelDropsStillEndsTheRoundAtItsTimeOver) {
    IntoMatch();
    IntoAnswerPhase(10);
    // The channel closed without a word reaching the room yet.
    channel.open = false;
    driver->StepSeconds(2);
    ASSERT_TRUE(driver->Tap(OptionButton(0))) << driver->GetLastError();
    ASSERT_EQ(Game::state(), GameState::ANSWERED);
    EXPECT_EQ(channel.Tasks().back(), "SendItem") << "the answer was dropped";

    // Until the round's time is over the screen waits for the server...
    driver->StepSeconds(7);
    EXPECT_EQ(room->status, RoomStatus::ONGAME);
    EXPECT_FALSE(Msg::IsOpen());
    // ... then the match ends for this player.
    driver->StepSeconds(1.5);
    EXPECT_EQ(room->status, RoomStatus::OFF);
    EXPECT_TRUE(Removed());
    ASSERT_TRUE(UntilHome());
}

TEST_F(RoomOnlineMatchTest, AnAnswerTheServerGotWaitsForItsVerdict) {
    IntoMatch();
    IntoAnswerPhase(5);
    ASSERT_TRUE(driver->Tap(OptionButton(2))) << driver->GetLastError();
    // Sent: the server decides when the round ends, however late.
    driver->StepSeconds(8);
    EXPECT_EQ(room->status, RoomStatus::ONGAME);
    EXPECT_EQ(Game::state(), GameState::ANSWERED);
    EXPECT_FALSE(Msg::IsOpen());

    // Dropped, but the server spoke again before the time was over.
    channel.Deliver("UserAnswer", JSON::Rec({{"correct_option", 2}}));
    IntoAnswerPhase(5);
    channel.open = false;
    ASSERT_TRUE(driver->Tap(OptionButton(1))) << driver->GetLastError();
    channel.open = true;
    channel.Deliver("UserAnswer", JSON::Rec({{"correct_option", 0}}));
    driver->StepSeconds(8);
    EXPECT_EQ(room->status, RoomStatus::ONGAME);
    EXPECT_FALSE(Msg::IsOpen());
}

TEST_F(RoomOnlineMatchTest, PayloadsOfAnyShapeInAnyStateAreSurvived) {
    const std::vector<JSON> payloads = {
        JSON::Null(),
        JSON(7),
        JSON("texto"),
        JSON::List({JSON(1), JSON("a")}),
        JSON::Rec({{"users", "nobody"},
                   {"resultList", 3},
                   {"itemsUses", "x"},
                   {"options", JSON::Rec({})},
                   {"correct_option", "um"},
                   {"num_cola", JSON::List()},
                   {"categoryId", JSON::List()},
                   {"reason", JSON::Rec({})}}),
    };
    const std::vector<std::string> tasks = {
        "LobbyInfo",    "ShowInvite",  "Counter",    "StartRoom", "NewRound",
        "ExecuteItems", "ShowOptions", "UserAnswer", "EndGame",   "OutOfRoom"};
    // Back to OFF on home, whatever happened, then into `where`.
    const auto reach = [this](const std::string& where) {
        // A match screen still opening is let finish first.
        if (GameOpen()) driver->StepSeconds(1.5);
        if (Msg::IsOpen()) Msg::CloseMsg(true);
        room->ExitRoom();
        ScreenUI::OpenRootScreen(kHome);
        ASSERT_TRUE(Pump([] {
            if (Msg::IsOpen()) Msg::CloseMsg(true);
            return !GameOpen() && Game::state() == GameState::OFF && !Msg::IsOpen();
        }));
        ASSERT_EQ(room->status, RoomStatus::OFF);
        if (where == "lobby") IntoLobby();
        if (where == "match") IntoMatch();
    };
    for (const std::string where : {"off", "lobby", "match"}) {
        for (const std::string& task : tasks) {
            for (const JSON& payload : payloads) {
                SCOPED_TRACE(where + " " + task + " " + payload.ToString());
                reach(where);
                channel.Deliver(task, payload);
                driver->StepFrames(3);
            }
        }
    }
    // Whatever came, a room can still be entered.
    reach("match");
    EXPECT_EQ(room->status, RoomStatus::ONGAME);
}

}  // namespace
}  // namespace vorn::test
