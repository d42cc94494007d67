// The versus room on the real channel against the real vorn-server in the
// same process: the client's WebSocket signs in with its session, asks for a
// room, sees the lobby and its countdown, and the match the server starts
// with bots reaches the match screen with its first round.

#include <gtest/gtest.h>

#include <string>

#include "client/net/SocketServer.h"
#include "engine/net/WebSocket.h"
#include "tests/client/rooms/OnlineRoomFixture.h"

using namespace vorn;

namespace vorn::test {
namespace {

class RoomOnlineServerTest : public OnlineRoomFixture {
  protected:
    bool UseFakeChannel() const override { return false; }

    void SetUp() override {
        OnlineRoomFixture::SetUp();
        // The real transport, to the server's own address, in place of the
        // fake sockets the fixture installed.
        engine::WebSocket::SetFactory(nullptr);
        SocketServer::SetUri(gameServer->SocketUrl());
        ASSERT_NE(SocketServer::mainC(), nullptr);
    }

    // Client frames (and real network waits) until `done`; the server's
    // timers run between them on its own clock.
    bool Until(const std::function<bool()>& done) {
        return Pump([&] {
            gameServer->RunTimers();
            return done();
        });
    }
};

TEST_F(RoomOnlineServerTest, SignsInEntersALobbyAndPlaysTheFirstRoundWithBots) {
    SocketServer* channel = SocketServer::mainC();
    channel->Connect();
    ASSERT_TRUE(Until([&] { return channel->connectionStatus() == SocketStatus::CONNECTED; }))
        << "the server never accepted the session";
    EXPECT_EQ(channel->user()["name"].Str(), "Ana");
    ASSERT_EQ(room->status, RoomStatus::OFF) << "the room hears that the channel is up";

    room->EnterRoom(kCategory, "");
    ASSERT_TRUE(Until([&] { return room->status == RoomStatus::LOBBY; }));
    ASSERT_TRUE(Until([] { return IsCurrent("Lobby"); }));

    // The countdown ends on the server's clock; bots take the empty places
    // and the first round comes.
    AdvanceServerClock(11'000);
    ASSERT_TRUE(Until([&] { return room->status == RoomStatus::ONGAME; }));
    ASSERT_TRUE(Until([] { return GameOpen(); }));
    // The first round follows the match's opening on the server's clock.
    AdvanceServerClock(5'000);
    ASSERT_TRUE(Until([] { return !Game::newRoundResp()["question"].Str().empty(); }))
        << "no first round";
    EXPECT_GE(Game::newRoundResp()["users"].Count(), 2u) << "the local player and bots";
    // The right option is not in the round the client was sent.
    EXPECT_FALSE(Game::newRoundResp().HasKey("correct_option"));
    // No log line holds the session token.
    for (const std::string& line : ClientLog()) {
        EXPECT_EQ(line.find(Server::token()), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace vorn::test
