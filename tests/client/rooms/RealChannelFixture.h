#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/net/SocketServer.h"
#include "engine/app/Engine.h"
#include "engine/net/WebSocket.h"
#include "server/api/Json.h"
#include "server/util/Base64.h"
#include "server/util/Gzip.h"
#include "tests/client/rooms/OnlineRoomFixture.h"
#include "tests/server/TestHttpClient.h"
#include "tests/server/TestSocketClient.h"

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
    // One frame here and as much time on the server's clock.
    void Frame() {
        clock->Step(1.0 / 60);
        engine::Engine::RunFrame();
        serverMs_ += 1000.0 / 60;
        const auto step = static_cast<std::int64_t>(serverMs_);
        serverMs_ -= static_cast<double>(step);
        ServerStep(step);
        engine::WebSocket::Wait(1);
    }

    // One HTTP call of another phone, its answer unpacked.
    server::Json Api(const std::string& function, const server::Json& fields,
                     const std::string& token) {
        const server_test::TestHttpClient http("127.0.0.1", gameServer->Port());
        const auto reply = http.Post(
            "/app", server::Json{{function, fields}}.dump(),
            {{"Content-Type", "application/json"}, {"_version", "17.1"}, {"_token", token}});
        std::string text = reply.body;
        if (reply.Header("_comp") == "gzip") {
            const auto packed = server::Base64::Decode(text);
            const auto expanded = packed ? server::Gzip::Expand(*packed, 64 << 20) : std::nullopt;
            text = expanded ? *expanded : std::string();
        }
        EXPECT_EQ(reply.status, 200) << function << ": " << text;
        return server::Json::parse(text, nullptr, false);
    }
    // Registers another phone's player, signs in, and signs its raw socket in
    // on the channel: fills the phone's `token`, `socket` and `id`.
    template <class Phone>
    void SignIn(Phone& phone, const std::string& email, const std::string& name) {
        Api("register",
            {{"email", email},
             {"name", name},
             {"password", "segredo1"},
             {"agree_terms_conditions", 1},
             {"deviceId", "phone-" + name}},
            "");
        phone.token =
            Api("login",
                {{"login", email}, {"password", "segredo1"}, {"deviceId", "phone-" + name}}, "")
                .value("token", "");
        phone.socket = std::make_unique<server_test::TestSocketClient>(gameServer->Port());
        phone.socket->Send("SetUser", phone.token);
        const server::Json info = phone.socket->WaitFor("UserInfo");
        ASSERT_TRUE(info.is_object());
        phone.id = std::to_string(info.value("id", int64_t(0)));
    }

  private:
    double serverMs_ = 0;
};

}  // namespace vorn::test
