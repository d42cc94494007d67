#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebSocket.h"

namespace engine {

// An in-memory WebSocket for tests: no network. The test plays the server:
// it accepts or refuses the connection, sends texts, closes or breaks it, and
// reads what the code under test sent. Events reach the code under test as
// from the real transport, through WebSocket::Update().
class FakeWebSocket final : public WebSocket {
  public:
    explicit FakeWebSocket(std::string url) : WebSocket(std::move(url)) {}

    // Every socket made since Install(), oldest first; Latest() is the last
    // one (null when none).
    static void Install();
    static const std::vector<std::shared_ptr<FakeWebSocket>>& Created();
    static FakeWebSocket* Latest();
    // Forgets the sockets made; the factory stays.
    static void ClearCreated();

    // ---- What the code under test does
    void Open() override;
    bool Send(std::string text) override;
    void Close(int code = kNormalClosure, const std::string& reason = {}) override;
    bool IsOpen() const override { return phase_ == Phase::Open; }

    // ---- What the test's server does; each raises the events the real
    // transport would. Only in the phase that allows it: an Accept() before
    // Open(), a Receive() on a closed socket and the like are ignored.
    void Accept();
    void Receive(std::string text);
    // The server closes with a handshake: onClosed(code, reason).
    void CloseFromServer(int code, const std::string& reason = {});
    // The connection breaks (refused, reset, timed out): onError, onClosed(1006).
    void Fail(const std::string& message);

    bool WasOpened() const { return phase_ != Phase::Idle; }
    bool IsClosed() const { return phase_ == Phase::Closed; }
    // Texts sent, in order, and the code and reason of Close() (-1 when the
    // code under test never closed it).
    const std::vector<std::string>& Sent() const { return sent_; }
    int GetCloseCode() const { return closeCode_; }
    const std::string& GetCloseReason() const { return closeReason_; }

  private:
    enum class Phase { Idle, Connecting, Open, Closed };
    Phase phase_ = Phase::Idle;
    std::vector<std::string> sent_;
    int closeCode_ = -1;
    std::string closeReason_;
};

}  // namespace engine
