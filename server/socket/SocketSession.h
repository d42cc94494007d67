#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "server/socket/SocketPeer.h"
#include "server/util/Clock.h"

namespace server {

// The limits of one socket (from the settings).
struct SocketLimits {
    std::size_t maxFrameBytes = 16 << 10;
    int messagesPerSecond = 20;
    std::size_t sendQueue = 64;
};

// One WebSocket: finishes the handshake, reads frames one after another and
// writes the queued ones in order. Owns itself through its pending
// operations; the channel keeps it in its table until `onEnded`. Everything
// runs on the server's I/O thread.
class SocketSession : public SocketPeer, public std::enable_shared_from_this<SocketSession> {
  public:
    struct Events {
        std::function<void(SocketSession&, std::string text)> onText;
        // A frame the channel cannot take (binary); the socket stays.
        std::function<void(SocketSession&)> onBinary;
        // Called once, when the socket is over (closed, dropped, failed).
        std::function<void(SocketSession&)> onEnded;
    };

    SocketSession(boost::asio::ip::tcp::socket socket, std::string address, const Clock& clock,
                  const SocketLimits& limits, const Events& events);

    void Accept(boost::beast::http::request<boost::beast::http::string_body> request);

    int64_t UserId() const override { return userId_; }
    // The session it signed in with (kept in memory only, never logged).
    void SignIn(int64_t userId, std::string token) {
        userId_ = userId;
        token_ = std::move(token);
    }
    const std::string& Token() const { return token_; }
    void SendText(std::shared_ptr<const std::string> frame) override;
    bool IsOpen() const override { return !closing_ && !ended_; }

    // Sends what is queued, then a close frame with `code`.
    void Close(boost::beast::websocket::close_code code, const std::string& reason);
    // Cuts the connection at once (a client too slow to take its frames).
    void Drop();

    const std::string& Address() const { return address_; }
    int64_t LastHeardMs() const { return lastHeardMs_; }

    enum class Rate { Ok, Over, Flood };
    // Counts one frame against the per-second limit: Over past the limit,
    // Flood past three times it.
    Rate CountFrame(int64_t nowMs);

  private:
    void Read();
    void OnRead(boost::beast::error_code ec, std::size_t bytes);
    void WriteNext();
    void OnWrite(boost::beast::error_code ec);
    void CloseNow();
    void End();

    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
    boost::beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    std::string address_;
    const Clock& clock_;
    const SocketLimits limits_;
    const Events& events_;
    int64_t userId_ = 0;
    std::string token_;
    int64_t lastHeardMs_ = 0;
    int64_t windowStartMs_ = 0;
    int windowFrames_ = 0;
    bool accepted_ = false;
    bool writing_ = false;
    bool closing_ = false;  // no more frames go in the queue
    bool closeSent_ = false;
    bool ended_ = false;
    boost::beast::websocket::close_reason closeReason_;
};

}  // namespace server
