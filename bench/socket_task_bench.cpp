// WebSocket round trip: one task sent through the client's channel
// (SocketServer::Send, the engine transport, the handler of the echoed task)
// and one text frame through the engine transport alone, against a bare
// Boost.Beast client doing a blocking write and read on its own socket. All
// three talk to the same in-process Beast echo server on a free loopback
// port, so the difference is the client's own cost: envelope, logging,
// queueing, polling, delivery and dispatch.

// Asio's awaitable.hpp uses std::exchange without including it.
#include <utility>

#include <benchmark/benchmark.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/ShuffledRepetitions.h"
#include "client/data/JSON.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "engine/app/Engine.h"
#include "engine/loop/VirtualClock.h"
#include "engine/net/WebSocket.h"
#include "engine/platform/Log.h"

using namespace vorn;

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// The payload of every round trip: a typical small room task.
const char* kPayload = R"({"roomId":"sala-42","answer":2,"timeLeft":7.5,"items":["freeze"]})";

// Echoes every text frame; answers the channel's sign-in with "UserInfo".
class EchoServer {
  public:
    EchoServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        port_ = acceptor_.local_endpoint().port();
        Accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~EchoServer() {
        io_.stop();
        thread_.join();
    }
    std::string Url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::uint16_t Port() const { return port_; }

  private:
    struct Connection : std::enable_shared_from_this<Connection> {
        explicit Connection(tcp::socket socket) : ws(std::move(socket)) {}
        void Start() {
            ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
            ws.async_accept([self = shared_from_this()](beast::error_code ec) {
                if (!ec) self->Read();
            });
        }
        void Read() {
            buffer.clear();
            ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) return;
                self->reply = beast::buffers_to_string(self->buffer.data());
                if (self->reply.starts_with("{\"SetUser\"")) self->reply = R"({"UserInfo":{}})";
                self->ws.text(true);
                self->ws.async_write(asio::buffer(self->reply),
                                     [self](beast::error_code e, std::size_t) {
                                         if (!e) self->Read();
                                     });
            });
        }
        websocket::stream<beast::tcp_stream> ws;
        beast::flat_buffer buffer;
        std::string reply;
    };

    void Accept() {
        acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (ec) return;
            socket.set_option(tcp::no_delay(true));
            std::make_shared<Connection>(std::move(socket))->Start();
            Accept();
        });
    }

    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

EchoServer& Echo() {
    static EchoServer server;
    return server;
}

// Pumps the engine transport as the frame loop does, waiting on the network
// between polls, until `done`.
template <class Done>
void PumpUntil(const Done& done) {
    while (!done()) {
        engine::WebSocket::Update();
        if (!done()) engine::WebSocket::Wait(50);
    }
}

void BM_SocketServerTask(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Server::SetToken("tok-bench");
    SocketServer::SetUri(Echo().Url());
    SocketServer::Init();
    SocketServer* channel = SocketServer::mainC();
    int answered = 0;
    channel->On("Eco", [&](JSON) { ++answered; });
    channel->Connect();
    PumpUntil([&] { return channel->connectionStatus() == SocketStatus::CONNECTED; });
    const JSON payload = JSON::Parse(kPayload);
    for (auto _ : state) {
        const int before = answered;
        channel->Send("Eco", payload);
        PumpUntil([&] { return answered != before; });
    }
    channel->Disconnect();
    PumpUntil([&] { return channel->connectionStatus() == SocketStatus::OFF; });
    SocketServer::Reset();
}

void BM_EngineWebSocket(benchmark::State& state) {
    std::shared_ptr<engine::WebSocket> socket = engine::WebSocket::Create(Echo().Url());
    bool open = false;
    int answered = 0;
    socket->onOpened = [&] { open = true; };
    socket->onMessage = [&](const std::string&) { ++answered; };
    socket->Open();
    PumpUntil([&] { return open; });
    const std::string text = std::string(R"({"Eco":)") + kPayload + "}";
    for (auto _ : state) {
        const int before = answered;
        socket->Send(text);
        PumpUntil([&] { return answered != before; });
    }
    socket->Close();
    PumpUntil([&] { return !socket->IsOpen() && engine::WebSocket::PendingEventCount() == 0; });
}

void BM_BareBeast(benchmark::State& state) {
    asio::io_context io;
    websocket::stream<tcp::socket> ws(io);
    ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), Echo().Port()));
    ws.next_layer().set_option(tcp::no_delay(true));
    ws.handshake("127.0.0.1", "/");
    ws.text(true);
    const std::string text = std::string(R"({"Eco":)") + kPayload + "}";
    beast::flat_buffer buffer;
    for (auto _ : state) {
        ws.write(asio::buffer(text));
        buffer.clear();
        ws.read(buffer);
        benchmark::DoNotOptimize(buffer.size());
    }
    ws.close(websocket::close_code::normal);
}

// Loopback timings wander with the machine's load: each side runs five times
// and the medians are compared.
BENCHMARK(BM_SocketServerTask)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_EngineWebSocket)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_BareBeast)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    InitializeInterleaved(argc, argv);
    // The channel reads the frame clock; a virtual one that never moves keeps
    // its watchdog and timers out of the measurement.
    engine::Engine::SetClock(std::make_shared<engine::VirtualClock>());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("BM_SocketServerTask", "BM_BareBeast", "(target 1.20x or less)");
    reporter.PrintRatio("BM_EngineWebSocket", "BM_BareBeast");
    reporter.PrintRatio("BM_SocketServerTask", "BM_EngineWebSocket");
    benchmark::Shutdown();
    return 0;
}
