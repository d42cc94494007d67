// The channel over the engine's real WebSocket transport, against a Beast
// server of the test's own on a free loopback port that plays the game
// server's side of the channel's own tasks. Timers and the watchdog run on
// the virtual clock; the network is waited on between frames.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/core/Global.h"
#include "client/data/JSON.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "engine/app/Engine.h"
#include "engine/net/WebSocket.h"
#include "tests/client/core/GlobalTestBase.h"
#include "tests/engine/net/TestWebSocketServer.h"

namespace vorn::test {
namespace {

// "SetUser" gets "UserInfo" with the token it carried, "Ping" gets "Pong",
// "Echo" comes back as "Eco"; anything else gets no answer.
std::vector<std::string> GameServerSide(const std::string& text) {
    const JSON frame = JSON::Parse(text);
    if (frame.HasKey("SetUser"))
        return {JSON::Rec({{"UserInfo", JSON::Rec({{"token", frame["SetUser"]}})}}).ToString()};
    if (frame.HasKey("Ping")) return {R"({"Pong":)" + frame["Ping"].ToString() + "}"};
    if (frame.HasKey("Echo")) return {R"({"Eco":)" + frame["Echo"].ToString() + "}"};
    return {};
}

class SocketRealTransportTest : public GlobalTest {
  protected:
    void SetUp() override {
        GlobalTest::SetUp();
        gameServer = std::make_unique<TestWebSocketServer>(&GameServerSide);
        Server::SetToken("tok-real-7c1d");
        SocketServer::SetUri(gameServer->Url("/ws"));
        SocketServer::Init();
        channel = SocketServer::mainC();
        SocketServer::LinkOnlineRoom({
            .connected = [this] { ++connected; },
            .disconnected = [this] { ++disconnected; },
            .inRoom = [] { return true; },
        });
        engine::Engine::AddHook(engine::FramePhase::Input, [] { engine::WebSocket::Update(); });
        engine::Engine::AddHook(engine::FramePhase::Update,
                                [] { SocketServer::mainC()->SocketUpdate(); });
    }
    void TearDown() override {
        gameServer.reset();
        GlobalTest::TearDown();
    }

    // Frames of a millisecond of virtual time, waiting on the network in
    // between, until `done`; the wall-clock bound only guards against a hang.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame(0.001);
            engine::WebSocket::Wait(10);
        }
        return true;
    }

    std::unique_ptr<TestWebSocketServer> gameServer;
    SocketServer* channel = nullptr;
    int connected = 0;
    int disconnected = 0;
};

TEST_F(SocketRealTransportTest, SignsInExchangesTasksAndComesBackAfterTheServerDies) {
    channel->Connect();
    ASSERT_TRUE(PumpUntil([&] { return channel->connectionStatus() == SocketStatus::CONNECTED; }));
    EXPECT_EQ(gameServer->Targets(), std::vector<std::string>{"/ws"});
    EXPECT_EQ(channel->user().ToString(), R"({"token":"tok-real-7c1d"})");
    EXPECT_EQ(connected, 1);

    // A room task and its answer.
    std::vector<std::string> echoed;
    channel->On("Eco", [&](JSON payload) { echoed.push_back(payload.ToString()); });
    channel->Send("Echo", JSON::Rec({{"round", 3}, {"answer", "B"}}));
    ASSERT_TRUE(PumpUntil([&] { return !echoed.empty(); }));
    EXPECT_EQ(echoed, std::vector<std::string>{R"({"round":3,"answer":"B"})"});

    // Silence: a ping, and the server's pong keeps the channel up.
    Frame(4.1);
    EXPECT_NE(channel->pingingTime(), 0);
    ASSERT_TRUE(PumpUntil([&] { return channel->pingingTime() == 0; }));
    EXPECT_EQ(gameServer->Received().back(), R"({"Ping":1})");
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::CONNECTED);

    // The server goes away: the connection ends, one quick retry finds the
    // port closed, and the next attempt waits for the timer.
    gameServer.reset();
    ASSERT_TRUE(PumpUntil([&] { return channel->connectionStatus() == SocketStatus::OFF; }));
    EXPECT_EQ(disconnected, 1);
    Frame(0.11);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::CONNECTING);
    ASSERT_TRUE(PumpUntil([&] { return channel->connectionStatus() == SocketStatus::OFF; }));
    Frame(0.2);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::OFF);
}

TEST_F(SocketRealTransportTest, DisconnectClosesWithAHandshakeAndStaysDown) {
    channel->Connect();
    ASSERT_TRUE(PumpUntil([&] { return channel->connectionStatus() == SocketStatus::CONNECTED; }));
    channel->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return channel->connectionStatus() == SocketStatus::OFF; }));
    // The server's thread records the code once its side of the handshake ends.
    ASSERT_TRUE(PumpUntil([&] { return !gameServer->CloseCodesReceived().empty(); }));
    EXPECT_EQ(gameServer->CloseCodesReceived(), std::vector<int>{1000});
    Frame(5.1);
    Frame(0.1);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::OFF);
    EXPECT_EQ(gameServer->Targets().size(), 1u);
}

}  // namespace
}  // namespace vorn::test
