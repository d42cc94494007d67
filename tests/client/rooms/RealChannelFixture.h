#pragma once

#include <functional>

#include "client/net/SocketServer.h"
#include "engine/net/WebSocket.h"
#include "tests/client/rooms/OnlineRoomFixture.h"

namespace vorn::test {

// The online room on the real main channel and the real WebSocket transport,
// against the in-process vorn-server; the server's match timers run on its
// own clock between client frames.
class RealChannelFixture : public OnlineRoomFixture {
  protected:
    bool UseFakeChannel() const override { return false; }

    void SetUp() override {
        OnlineRoomFixture::SetUp();
        engine::WebSocket::SetFactory(nullptr);
        SocketServer::SetUri(gameServer->SocketUrl());
        ASSERT_NE(SocketServer::mainC(), nullptr);
    }

    // Client frames (and real network waits) until `done`.
    bool Until(const std::function<bool()>& done) {
        return Pump([&] {
            gameServer->RunTimers();
            return done();
        });
    }
    // The channel signed in and the room OFF.
    void ConnectChannel() {
        SocketServer* channel = SocketServer::mainC();
        channel->Connect();
        ASSERT_TRUE(Until([&] { return channel->connectionStatus() == SocketStatus::CONNECTED; }))
            << "the server never accepted the session";
        ASSERT_EQ(room->status, RoomStatus::OFF);
    }
    // Moves the server's clock on and runs its timers now.
    void ServerStep(std::int64_t ms) {
        AdvanceServerClock(ms);
        gameServer->RunTimers();
    }
};

}  // namespace vorn::test
