#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/api/Json.h"

namespace server_test {

// A blocking WebSocket client on Boost.Beast for the tests: "/ws" on the
// loopback, one frame at a time. Reads give up after a few seconds, so a
// missing answer fails the test instead of hanging it.
class TestSocketClient {
  public:
    explicit TestSocketClient(uint16_t port);
    ~TestSocketClient();
    TestSocketClient(const TestSocketClient&) = delete;
    TestSocketClient& operator=(const TestSocketClient&) = delete;

    void Send(const std::string& task, const server::Json& payload);
    // False when the write failed (the server closed the socket).
    bool SendText(const std::string& text);
    bool SendBinary(const std::string& bytes);

    // The next frame, parsed; nullopt when the socket closed or nothing came
    // in time (see Closed()).
    std::optional<server::Json> Next(std::chrono::milliseconds wait = std::chrono::seconds(5));
    // Reads frames until one holds `task`; its payload, or null when the
    // socket closed or nothing came in time.
    server::Json WaitFor(const std::string& task,
                         std::chrono::milliseconds wait = std::chrono::seconds(5));
    // Reads until the socket closes; its close code, or -1 when it stayed open.
    int WaitClosed(std::chrono::milliseconds wait = std::chrono::seconds(5));
    bool Closed() const { return closed_; }
    int CloseCode() const { return closeCode_; }
    // Every frame read so far, in order.
    const std::vector<server::Json>& Frames() const { return frames_; }
    // Cuts the TCP connection without a close frame (a phone that dies).
    void Kill();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<server::Json> frames_;
    bool closed_ = false;
    int closeCode_ = -1;
};

}  // namespace server_test
