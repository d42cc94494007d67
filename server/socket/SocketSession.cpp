/*
 * Runs one WebSocket as a chain of asynchronous operations: Accept finishes the handshake and
 * starts the read loop, while SendText queues frames that WriteNext sends one at a time, each
 * finished write starting the next. Every handler holds a shared pointer to the session, so it
 * lives until its last operation is over. Close lets the queue drain first and Drop cuts the
 * socket at once; both lead to End, which reports the end a single time.
 */
#include "server/socket/SocketSession.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>

#include "engine/platform/Log.h"

namespace server {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

SocketSession::SocketSession(boost::asio::ip::tcp::socket socket, std::string address,
                             const Clock& clock, const SocketLimits& limits, const Events& events)
    : ws_(std::move(socket)),
      address_(std::move(address)),
      clock_(clock),
      limits_(limits),
      events_(events),
      lastHeardMs_(clock.NowMs()) {
    // Small frames that must arrive now: no waiting to coalesce them.
    boost::system::error_code ec;
    ws_.next_layer().set_option(boost::asio::ip::tcp::no_delay(true), ec);
    ws_.read_message_max(limits_.maxFrameBytes);
    ws_.auto_fragment(false);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set("Server", "vorn-server"); }));
}

void SocketSession::Accept(beast::http::request<beast::http::string_body> request) {
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
        if (ec) {
            self->End();
            return;
        }
        // Frames queued during the handshake wait for this flag; the WriteNext below starts them.
        self->accepted_ = true;
        self->ws_.text(true);
        self->Read();
        self->WriteNext();
    });
}

void SocketSession::Read() {
    ws_.async_read(buffer_, beast::bind_front_handler(&SocketSession::OnRead, shared_from_this()));
}

void SocketSession::OnRead(beast::error_code ec, std::size_t) {
    if (ec) {
        if (ec == websocket::error::message_too_big) {
            engine::Log::Warning("socket " + address_ + ": frame over " +
                                 std::to_string(limits_.maxFrameBytes) + " bytes, closed");
        }
        End();
        return;
    }
    lastHeardMs_ = clock_.NowMs();
    const bool text = ws_.got_text();
    std::string frame = beast::buffers_to_string(buffer_.data());
    // The next read appends to this buffer, so it must be emptied or two frames would run
    // together.
    buffer_.consume(buffer_.size());
    if (!ended_ && !closing_) {
        if (text) {
            events_.onText(*this, std::move(frame));
        } else {
            events_.onBinary(*this);
        }
    }
    // Reads on even while closing: after a Drop or a close it is the failing read that calls End.
    if (!ended_) Read();
}

void SocketSession::SendText(std::shared_ptr<const std::string> frame) {
    if (closing_ || ended_) return;
    if (queue_.size() >= limits_.sendQueue) {
        // A client this far behind is gone or too slow; holding more for it
        // would let one socket hold the room's memory.
        engine::Log::Warning("socket " + address_ + " (user " + std::to_string(userId_) +
                             "): " + std::to_string(queue_.size()) + " frames waiting, dropped");
        Drop();
        return;
    }
    queue_.push_back(std::move(frame));
    WriteNext();
}

void SocketSession::WriteNext() {
    if (!accepted_ || writing_ || ended_) return;
    if (queue_.empty()) {
        // The close frame goes out only here, with the queue empty and no write running, so the
        // last frames (a farewell, say) leave before it.
        if (closing_ && !closeSent_) CloseNow();
        return;
    }
    writing_ = true;
    // The buffer only points at the string, so the frame is popped in OnWrite and not here.
    ws_.async_write(
        boost::asio::buffer(*queue_.front()),
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
}

void SocketSession::OnWrite(beast::error_code ec) {
    writing_ = false;
    if (ec) {
        Drop();
        return;
    }
    queue_.pop_front();
    WriteNext();
}

// During the handshake this only notes the reason; the WriteNext after the accept then sends it.
void SocketSession::Close(websocket::close_code code, const std::string& reason) {
    if (closing_ || ended_) return;
    closing_ = true;
    closeReason_ = websocket::close_reason(code, reason);
    WriteNext();
}

void SocketSession::CloseNow() {
    closeSent_ = true;
    ws_.async_close(closeReason_, [self = shared_from_this()](beast::error_code ec) {
        // The read in flight ends the session; a failed close cuts the socket.
        if (ec) self->Drop();
    });
}

void SocketSession::Drop() {
    closing_ = true;
    beast::error_code ec;
    beast::get_lowest_layer(ws_).close(ec);
    // Before the handshake is done no read is pending that could fail and end the session, so it
    // is ended here.
    if (!accepted_) End();
}

void SocketSession::End() {
    if (ended_) return;
    // Set before onEnded runs, so a Send, Close or Drop made from that callback cannot report the
    // end twice.
    ended_ = true;
    closing_ = true;
    queue_.clear();
    beast::error_code ec;
    beast::get_lowest_layer(ws_).close(ec);
    events_.onEnded(*this);
}

// Counts in fixed windows of one second that open with a frame; a clock that went back opens a new
// one. With a limit of 20, frames 1 to 20 are Ok, 21 to 60 Over, and Flood starts at 61.
SocketSession::Rate SocketSession::CountFrame(int64_t nowMs) {
    if (nowMs - windowStartMs_ >= 1000 || nowMs < windowStartMs_) {
        windowStartMs_ = nowMs;
        windowFrames_ = 0;
    }
    ++windowFrames_;
    if (windowFrames_ > 3 * limits_.messagesPerSecond) return Rate::Flood;
    if (windowFrames_ > limits_.messagesPerSecond) return Rate::Over;
    return Rate::Ok;
}

}  // namespace server
