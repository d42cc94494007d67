#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn::test {

// A small WebSocket server (Boost.Beast) on 127.0.0.1 and a free port,
// serving from a thread of its own. It echoes every text frame, except
// these commands:
//   "close <code> <reason>"  closes with that code and reason;
//   "die"                    drops the TCP connection without a closing frame;
//   "push <n>"               sends "m1" ... "mn".
// A responder, when given, answers instead of the echo (the commands stay):
// it gets each text and returns the frames to send back (none: silence).
class TestWebSocketServer {
  public:
    using Responder = std::function<std::vector<std::string>(const std::string& text)>;

    explicit TestWebSocketServer(Responder responder = nullptr);
    ~TestWebSocketServer();
    TestWebSocketServer(const TestWebSocketServer&) = delete;
    TestWebSocketServer& operator=(const TestWebSocketServer&) = delete;

    std::uint16_t Port() const;
    // "ws://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path = "/") const;

    // Texts received so far, over every connection, in arrival order.
    std::vector<std::string> Received() const;
    // Closing codes received from clients, in arrival order.
    std::vector<int> CloseCodesReceived() const;
    // Request targets of the accepted handshakes.
    std::vector<std::string> Targets() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// A TLS server on 127.0.0.1 and a free port with a fresh self-signed
// certificate for "127.0.0.1": a client that checks certificates refuses it
// during the TLS handshake. It only does that handshake.
class TestTlsServer {
  public:
    TestTlsServer();
    ~TestTlsServer();
    TestTlsServer(const TestTlsServer&) = delete;
    TestTlsServer& operator=(const TestTlsServer&) = delete;

    std::uint16_t Port() const;
    // TLS handshakes that completed.
    int HandshakesDone() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// A port on 127.0.0.1 that refuses connections: bound, never listening, so
// that no one else takes it while the test runs.
class RefusingPort {
  public:
    RefusingPort();
    ~RefusingPort();
    std::uint16_t Port() const { return port_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
};

}  // namespace vorn::test
