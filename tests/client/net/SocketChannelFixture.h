#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/Global.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "engine/app/Engine.h"
#include "engine/net/WebSocket.h"
#include "engine/testing/FakeWebSocket.h"
#include "tests/client/core/GlobalTestBase.h"

namespace vorn::test {

// The main channel on fake sockets and the virtual clock, driven as the app
// drives it: socket events in the Input phase, the watchdog in the Update
// phase, the timers in the task phase. The test plays the game server and the
// online room (the room link counts its calls and answers `inRoom`).
class SocketChannelTest : public GlobalTest {
  protected:
    static constexpr const char* kToken = "tok-segredo-8f3a";
    static constexpr const char* kUri = "ws://jogo.test/ws";
    static constexpr double kFrame = 0.05;

    void SetUp() override {
        GlobalTest::SetUp();
        // Cases that run SetUp again start with an empty log too.
        infos.clear();
        warnings.clear();
        errors.clear();
        connectedCalls = 0;
        disconnectedCalls = 0;
        inRoom = false;
        engine::FakeWebSocket::Install();
        Server::SetToken(kToken);
        SocketServer::SetUri(kUri);
        SocketServer::Init();
        channel = SocketServer::mainC();
        ASSERT_NE(channel, nullptr);
        SocketServer::LinkOnlineRoom({
            .connected = [this] { ++connectedCalls; },
            .disconnected = [this] { ++disconnectedCalls; },
            .inRoom = [this] { return inRoom; },
        });
        engine::Engine::AddHook(engine::FramePhase::Input, [] { engine::WebSocket::Update(); });
        engine::Engine::AddHook(engine::FramePhase::Update, [] {
            if (SocketServer* c = SocketServer::mainC()) c->SocketUpdate();
        });
    }

    static engine::FakeWebSocket* Socket() { return engine::FakeWebSocket::Latest(); }
    static std::size_t SocketsMade() { return engine::FakeWebSocket::Created().size(); }

    // Frames of kFrame for `seconds`.
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) Frame(kFrame);
    }

    // Connect, the socket opens, "SetUser" goes out, "UserInfo" comes back.
    void SignIn() {
        channel->Connect();
        ASSERT_NE(Socket(), nullptr);
        Socket()->Accept();
        Frame(kFrame);
        ASSERT_EQ(channel->connectionStatus(), SocketStatus::TRYINGLOGIN);
        Socket()->Receive(R"({"UserInfo":{"id":7,"name":"Bia"}})");
        Frame(kFrame);
        ASSERT_EQ(channel->connectionStatus(), SocketStatus::CONNECTED);
    }

    // Every log line of every level, in no particular order.
    std::vector<std::string> AllLog() const {
        std::vector<std::string> all = infos;
        all.insert(all.end(), warnings.begin(), warnings.end());
        all.insert(all.end(), errors.begin(), errors.end());
        return all;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& part) {
        int n = 0;
        for (const std::string& line : lines) n += line.find(part) != std::string::npos;
        return n;
    }

    SocketServer* channel = nullptr;
    int connectedCalls = 0;
    int disconnectedCalls = 0;
    bool inRoom = false;
};

}  // namespace vorn::test
