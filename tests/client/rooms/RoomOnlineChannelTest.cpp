// The online room on the real main channel (fake sockets): the channel's
// sign-in opens the room, tasks go out as envelopes and come back in the
// order of the text, and a dropped connection removes the player until the
// channel signs in again.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "tests/client/rooms/OnlineRoomFixture.h"

namespace vorn::test {
namespace {

class RoomOnlineChannelTest : public OnlineRoomFixture {
  protected:
    bool UseFakeChannel() const override { return false; }

    static engine::FakeWebSocket* Socket() { return engine::FakeWebSocket::Latest(); }

    // The socket opens and the server takes the sign-in.
    void SignIn() {
        ASSERT_NE(Socket(), nullptr);
        Socket()->Accept();
        driver->StepFrames(1);
        Socket()->Receive(R"({"UserInfo":{"id":7,"name":"Ana"}})");
        driver->StepFrames(1);
        ASSERT_EQ(SocketServer::mainC()->connectionStatus(), SocketStatus::CONNECTED);
    }
};

TEST_F(RoomOnlineChannelTest, TheChannelOpensTheRoomAndCarriesItsTasks) {
    SocketServer::mainC()->Connect();
    SignIn();
    EXPECT_EQ(room->status, RoomStatus::OFF);

    room->EnterRoom(kCategory, "");
    ASSERT_FALSE(Socket()->Sent().empty());
    EXPECT_EQ(Socket()->Sent().back(), R"({"EnterRoom":{"categoryId":5,"inviteId":null}})");

    // Two tasks in one frame, in the order of the text.
    Socket()->Receive(R"({"LobbyInfo":{"users":[{"id":"a","name":"Bia"}]},"Counter":9})");
    driver->StepFrames(2);
    EXPECT_EQ(room->status, RoomStatus::LOBBY);
    EXPECT_EQ(engine::ScreenDriver::Find("UI/Lobby/counter/Image/Text")
                  ->GetComponent<engine::Text>()
                  ->GetText(),
              "9");

    // The connection drops: out of the room, then back once signed in.
    Socket()->CloseFromServer(1006, "queda");
    driver->StepFrames(1);
    EXPECT_EQ(room->status, RoomStatus::OFF_DISCONNECTED);
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Você foi removido da sala.");
    driver->StepSeconds(0.2);
    SignIn();
    EXPECT_EQ(room->status, RoomStatus::OFF);
}

}  // namespace
}  // namespace vorn::test
