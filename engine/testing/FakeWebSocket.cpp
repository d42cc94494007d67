/*
 * Plays both ends of a socket in memory, with a phase that moves from Idle through Connecting and
 * Open to Closed and decides which calls take effect. The factory set by Install() records each
 * socket in one list for the whole process, where a test finds the socket that the code under test
 * made. The test then drives it, and the base class's Raise functions carry the events back.
 */
#include "engine/testing/FakeWebSocket.h"

#include <utility>

namespace engine {

namespace {

std::vector<std::shared_ptr<FakeWebSocket>>& Made() {
    static std::vector<std::shared_ptr<FakeWebSocket>> made;
    return made;
}

}  // namespace

void FakeWebSocket::Install() {
    // Starts from an empty list, so Created() and Latest() show no socket from before this call.
    Made().clear();
    WebSocket::SetFactory([](const std::string& url) -> std::shared_ptr<WebSocket> {
        auto socket = std::make_shared<FakeWebSocket>(url);
        Made().push_back(socket);
        return socket;
    });
}

const std::vector<std::shared_ptr<FakeWebSocket>>& FakeWebSocket::Created() {
    return Made();
}

FakeWebSocket* FakeWebSocket::Latest() {
    return Made().empty() ? nullptr : Made().back().get();
}

void FakeWebSocket::ClearCreated() {
    Made().clear();
}

void FakeWebSocket::Open() {
    if (phase_ == Phase::Idle) phase_ = Phase::Connecting;
}

bool FakeWebSocket::Send(std::string text) {
    if (phase_ != Phase::Open) return false;
    sent_.push_back(std::move(text));
    return true;
}

void FakeWebSocket::Close(int code, const std::string& reason) {
    // The first close wins: a later one changes neither the code nor the reason and raises
    // nothing. Closing from Idle or Connecting does take effect.
    if (phase_ == Phase::Closed) return;
    closeCode_ = code;
    closeReason_ = reason;
    phase_ = Phase::Closed;
    // The server answers the closing handshake with the same code.
    RaiseClosed(code, reason);
}

void FakeWebSocket::Accept() {
    if (phase_ != Phase::Connecting) return;
    phase_ = Phase::Open;
    RaiseOpened();
}

void FakeWebSocket::Receive(std::string text) {
    if (phase_ != Phase::Open) return;
    RaiseMessage(std::move(text));
}

void FakeWebSocket::CloseFromServer(int code, const std::string& reason) {
    if (phase_ != Phase::Open) return;
    // Leaves closeCode_ and closeReason_ alone, since they record what the code under test asked
    // for.
    phase_ = Phase::Closed;
    RaiseClosed(code, reason);
}

void FakeWebSocket::Fail(const std::string& message) {
    if (phase_ != Phase::Connecting && phase_ != Phase::Open) return;
    phase_ = Phase::Closed;
    RaiseError(message);
    RaiseClosed(kAbnormalClosure, {});
}

}  // namespace engine
