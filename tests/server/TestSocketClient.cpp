/*
 * Runs a WebSocket connection for tests, with blocking writes and reads that are bounded in time.
 * Next starts an asynchronous read and drives the io_context until a frame, an error or the time
 * limit; WaitFor and WaitClosed are loops over it. A timeout or a read error sets closed_, after
 * which Next returns at once without touching the stream.
 */
#include "tests/server/TestSocketClient.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <stdexcept>

namespace server_test {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using server::Json;

// The stream is built on `io`, so `io` must be declared first and destroyed last.
struct TestSocketClient::Impl {
    boost::asio::io_context io;
    websocket::stream<boost::asio::ip::tcp::socket> ws{io};
};

TestSocketClient::TestSocketClient(uint16_t port) : impl_(std::make_unique<Impl>()) {
    boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), port);
    impl_->ws.next_layer().connect(endpoint);
    impl_->ws.next_layer().set_option(boost::asio::ip::tcp::no_delay(true));
    impl_->ws.read_message_max(64 << 20);
    impl_->ws.handshake("127.0.0.1:" + std::to_string(port), "/ws");
}

TestSocketClient::~TestSocketClient() {
    // Closes the TCP socket without a WebSocket close frame; the error is ignored because Kill may
    // have closed it before.
    beast::error_code ec;
    impl_->ws.next_layer().close(ec);
}

void TestSocketClient::Send(const std::string& task, const Json& payload) {
    Json frame = Json::object();
    frame[task] = payload;
    SendText(frame.dump());
}

bool TestSocketClient::SendText(const std::string& text) {
    beast::error_code ec;
    impl_->ws.text(true);
    impl_->ws.write(boost::asio::buffer(text), ec);
    return !ec;
}

bool TestSocketClient::SendBinary(const std::string& bytes) {
    beast::error_code ec;
    impl_->ws.binary(true);
    impl_->ws.write(boost::asio::buffer(bytes), ec);
    // Puts the stream back in text mode, the one used for JSON frames.
    impl_->ws.text(true);
    return !ec;
}

std::optional<Json> TestSocketClient::Next(std::chrono::milliseconds wait) {
    if (closed_) return std::nullopt;
    beast::flat_buffer buffer;
    bool done = false;
    beast::error_code result;
    // The handler writes to locals of this call, so it must have run before Next returns.
    impl_->ws.async_read(buffer, [&](beast::error_code ec, std::size_t) {
        result = ec;
        done = true;
    });
    // An io_context that ran out of work stays stopped, and without a restart the next run would
    // return at once.
    impl_->io.restart();
    impl_->io.run_for(wait);
    if (!done) {
        // Nothing came: the stream cannot be read again after a cancel.
        beast::error_code ec;
        impl_->ws.next_layer().cancel(ec);
        impl_->io.restart();
        // Lets the cancelled read complete while the locals it refers to still exist.
        impl_->io.run();
        closed_ = true;
        return std::nullopt;
    }
    if (result) {
        closed_ = true;
        // The peer's code is kept only after a proper close; another error, such as a dropped
        // connection, gives 0.
        if (result == websocket::error::closed)
            closeCode_ = int(impl_->ws.reason().code);
        else
            closeCode_ = 0;
        return std::nullopt;
    }
    // With exceptions off, text that is not JSON becomes a discarded value, which is still
    // recorded and returned.
    Json frame = Json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
    frames_.push_back(frame);
    return frame;
}

Json TestSocketClient::WaitFor(const std::string& task, std::chrono::milliseconds wait) {
    // The limit applies to each frame, not to the whole search. Frames passed over stay in
    // Frames().
    while (auto frame = Next(wait)) {
        if (frame->is_object() && frame->contains(task)) return (*frame)[task];
    }
    return nullptr;
}

int TestSocketClient::WaitClosed(std::chrono::milliseconds wait) {
    while (Next(wait)) {
    }
    // Still -1 after a timeout or Kill, since neither sets a code.
    return closeCode_;
}

void TestSocketClient::Kill() {
    beast::error_code ec;
    impl_->ws.next_layer().close(ec);
    closed_ = true;
}

}  // namespace server_test
