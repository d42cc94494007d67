// Frames from the game server as the channel sees them: any text, JSON or
// not, is dispatched or logged and dropped, and the channel stays signed in.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "client/data/JSON.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "engine/net/WebSocket.h"
#include "engine/platform/Log.h"
#include "engine/testing/FakeWebSocket.h"

using namespace vorn;

namespace {

// The main channel, signed in on a fake socket; "Logout" is answered by a
// handler of the harness, so that no frame ends the session.
engine::FakeWebSocket* SignedIn() {
    static engine::FakeWebSocket* socket = [] {
        engine::Log::SetEcho(false);
        engine::FakeWebSocket::Install();
        Server::SetToken("tok-fuzz");
        SocketServer::SetUri("ws://fuzz.test/ws");
        SocketServer::Init();
        SocketServer* channel = SocketServer::mainC();
        channel->On("Logout", [](JSON) {});
        for (const char* task : {"A", "B", "NewRound"}) {
            channel->On(task, [](JSON payload) { (void)payload.ToString(); });
        }
        channel->Connect();
        engine::FakeWebSocket* made = engine::FakeWebSocket::Latest();
        made->Accept();
        engine::WebSocket::Update();
        made->Receive(R"({"UserInfo":{}})");
        engine::WebSocket::Update();
        if (channel->connectionStatus() != SocketStatus::CONNECTED) std::abort();
        return made;
    }();
    return socket;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::FakeWebSocket* socket = SignedIn();
    socket->Receive(std::string(reinterpret_cast<const char*>(data), size));
    engine::WebSocket::Update();
    SocketServer* channel = SocketServer::mainC();
    if (channel->connectionStatus() != SocketStatus::CONNECTED) std::abort();
    if (channel->currentWebSocket() != socket) std::abort();
    return 0;
}
