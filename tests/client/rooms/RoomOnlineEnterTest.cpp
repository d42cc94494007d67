// Asking for a versus room: the task sent, the lock and the lobby's
// category, the 4-second time-out and the attempts it belongs to, refusals,
// and the channel going up and down around it.

#include <gtest/gtest.h>

#include <string>

#include "client/app/Main.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "tests/client/rooms/OnlineRoomFixture.h"

namespace vorn::test {
namespace {

class RoomOnlineEnterTest : public OnlineRoomFixture {};

TEST_F(RoomOnlineEnterTest, AsksForARoomLockedWithTheLobbyShowingTheCategory) {
    room->EnterRoom(kCategory, "");
    EXPECT_EQ(room->status, RoomStatus::TRYING_LOBBY);
    EXPECT_TRUE(Global::isLockScreenOpen());
    EXPECT_EQ(Game::room(), room);
    EXPECT_EQ(Game::roomMode(), "VERSUS");
    ASSERT_EQ(channel.Tasks(), std::vector<std::string>{"EnterRoom"});
    EXPECT_EQ(channel.sent[0].second.ToString(),
              JSON::Rec({{"categoryId", kCategory}, {"inviteId", JSON::Null()}}).ToString());
    const std::string name = Server::categories()[std::to_string(kCategory)]["name"].Str();
    EXPECT_EQ(
        engine::ScreenDriver::Find("UI/Lobby/top/title")->GetComponent<engine::Text>()->GetText(),
        name);

    // The lobby answers: unlocked, the lobby on top.
    channel.Deliver("LobbyInfo", JSON::Rec({{"users", Users(2)}}));
    EXPECT_EQ(room->status, RoomStatus::LOBBY);
    EXPECT_FALSE(Global::isLockScreenOpen());
    driver->StepFrames(2);
    EXPECT_TRUE(IsCurrent("Lobby"));

    // An invitation's answer names it.
    room->ExitRoom();
    EXPECT_EQ(channel.Tasks().back(), "ExitRoom");
    room->EnterRoom(kCategory, "convite-7");
    EXPECT_EQ(channel.Last("EnterRoom")["inviteId"].Str(), "convite-7");
}

TEST_F(RoomOnlineEnterTest, NoLobbyInFourSecondsGivesUpAndALateAnswerIsIgnored) {
    room->EnterRoom(kCategory, "");
    driver->StepSeconds(RoomOnline::ENTER_ROOM_TIMEOUT - 0.1);
    EXPECT_EQ(room->status, RoomStatus::TRYING_LOBBY);
    EXPECT_FALSE(Msg::IsOpen());
    driver->StepSeconds(0.2);
    EXPECT_EQ(room->status, RoomStatus::OFF);
    EXPECT_FALSE(Global::isLockScreenOpen());
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Problemas para acessar o lobby!");
    EXPECT_EQ(channel.Tasks(), (std::vector<std::string>{"EnterRoom", "ExitRoom"}));

    // The server's answer to that attempt, too late: no lobby.
    channel.Deliver("LobbyInfo", JSON::Rec({{"users", Users(3)}}));
    EXPECT_EQ(room->status, RoomStatus::OFF);
    EXPECT_TRUE(room->users.empty());
    driver->StepFrames(2);
    EXPECT_FALSE(IsCurrent("Lobby"));
}

TEST_F(RoomOnlineEnterTest, AnOlderAttemptsTimeOutDoesNotEndANewerOne) {
    room->EnterRoom(kCategory, "");
    driver->StepSeconds(1);
    channel.Deliver("LobbyInfo", JSON::Rec({{"users", Users(2)}}));
    room->ExitRoom();
    driver->StepSeconds(1);
    // The second attempt starts 2 s after the first.
    room->EnterRoom(kCategory, "");
    ASSERT_EQ(room->status, RoomStatus::TRYING_LOBBY);
    // The first attempt's 4 s pass: the second is still waiting.
    driver->StepSeconds(2.5);
    EXPECT_EQ(room->status, RoomStatus::TRYING_LOBBY);
    EXPECT_FALSE(Msg::IsOpen());
    // Its own 4 s end it.
    driver->StepSeconds(1.6);
    EXPECT_EQ(room->status, RoomStatus::OFF);
    EXPECT_EQ(Msg::GetText(), "Problemas para acessar o lobby!");
}

TEST_F(RoomOnlineEnterTest, EnteringTwiceQuicklyIsRefusedAndTheFirstTimeOutApplies) {
    room->EnterRoom(kCategory, "");
    driver->StepSeconds(1);
    room->EnterRoom(kCategory + 1, "");
    EXPECT_EQ(channel.Tasks(), std::vector<std::string>{"EnterRoom"});
    EXPECT_EQ(room->category["id"].Str(), std::to_string(kCategory));
    driver->StepSeconds(3.1);
    EXPECT_EQ(room->status, RoomStatus::OFF);
}

TEST_F(RoomOnlineEnterTest, ACategoryTheCatalogueLacksCannotStart) {
    room->EnterRoom(987654, "");
    EXPECT_EQ(room->status, RoomStatus::OFF);
    EXPECT_TRUE(channel.sent.empty());
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Problemas para iniciar a sala");
    EXPECT_TRUE(IsCurrent(kHome));
    EXPECT_FALSE(Global::isLockScreenOpen());
}

TEST_F(RoomOnlineEnterTest, TheChannelDownKeepsTheRoomShutUntilItSignsInAgain) {
    room->Disconnected();
    EXPECT_EQ(room->status, RoomStatus::OFF_DISCONNECTED);
    room->EnterRoom(kCategory, "");
    EXPECT_TRUE(channel.sent.empty()) << "only from OFF";
    EXPECT_FALSE(Msg::IsOpen()) << "not in a room: no message";
    room->Connected();
    EXPECT_EQ(room->status, RoomStatus::OFF);

    // Down while waiting for the lobby: removed with the message, home.
    room->EnterRoom(kCategory, "");
    channel.open = false;
    room->Disconnected();
    EXPECT_EQ(room->status, RoomStatus::OFF_DISCONNECTED);
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetTitle(), "Problemas de conexão com o servidor");
    EXPECT_EQ(Msg::GetText(), "Você foi removido da sala.");
    driver->StepFrames(2);
    EXPECT_TRUE(IsCurrent(kHome));
    // The time-out of that attempt finds the room shut and does nothing.
    driver->StepSeconds(RoomOnline::ENTER_ROOM_TIMEOUT);
    EXPECT_EQ(room->status, RoomStatus::OFF_DISCONNECTED);
}

TEST_F(RoomOnlineEnterTest, TheHomeEntryAsksForARoomOnlyWithTheChannelUp) {
    room->Disconnected();
    Main::PlayVersus();
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetTitle(), "Falha de conexão");
    EXPECT_EQ(Msg::GetText(), "Não é possivel jogar modo contra sem conexão com o servidor");
    EXPECT_TRUE(channel.sent.empty());
    Msg::CloseMsg(true);
    driver->StepSeconds(1);

    room->Connected();
    Main::PlayVersus();
    EXPECT_EQ(room->status, RoomStatus::TRYING_LOBBY);
    ASSERT_EQ(channel.Tasks(), std::vector<std::string>{"EnterRoom"});
    EXPECT_TRUE(Server::categories().HasKey(channel.Last("EnterRoom")["categoryId"].Str()));
    // Already asking: nothing more.
    Main::PlayVersus();
    EXPECT_EQ(channel.sent.size(), 1u);
    EXPECT_FALSE(Msg::IsOpen());
}

}  // namespace
}  // namespace vorn::test
