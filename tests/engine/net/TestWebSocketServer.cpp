#include "tests/engine/net/TestWebSocketServer.h"

// Asio's awaitable.hpp uses std::exchange without including it.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <mutex>
#include <sstream>
#include <thread>

namespace vorn::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct TestWebSocketServer::Impl {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::uint16_t port = 0;
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<std::string> received;
    std::vector<int> closeCodes;
    std::vector<std::string> targets;

    void Accept();
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(tcp::socket socket, TestWebSocketServer::Impl& server)
        : ws_(std::move(socket)), server_(server) {}

    void Start() {
        beast::http::async_read(
            ws_.next_layer(), buffer_, request_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) return;
                {
                    std::lock_guard lock(self->server_.mutex);
                    self->server_.targets.push_back(std::string(self->request_.target()));
                }
                self->ws_.async_accept(self->request_, [self](beast::error_code e) {
                    if (!e) self->Read();
                });
            });
    }

  private:
    void Read() {
        buffer_.consume(buffer_.size());
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnRead(ec);
        });
    }

    void OnRead(beast::error_code ec) {
        if (ec == websocket::error::closed) {
            std::lock_guard lock(server_.mutex);
            server_.closeCodes.push_back(ws_.reason().code);
            return;
        }
        if (ec) return;
        std::string text = beast::buffers_to_string(buffer_.data());
        {
            std::lock_guard lock(server_.mutex);
            server_.received.push_back(text);
        }
        std::istringstream words(text);
        std::string command;
        words >> command;
        if (command == "close") {
            int code = 0;
            words >> code;
            std::string reason;
            words >> reason;
            ws_.async_close(
                websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                [self = shared_from_this()](beast::error_code) {});
        } else if (command == "die") {
            beast::error_code ignored;
            ws_.next_layer().socket().close(ignored);
        } else if (command == "push") {
            int count = 0;
            words >> count;
            for (int i = 1; i <= count; ++i) outbox_.push_back("m" + std::to_string(i));
            Write();
        } else {
            outbox_.push_back(std::move(text));
            Write();
        }
    }

    // Writes the outbox one frame after another, then reads again.
    void Write() {
        if (outbox_.empty()) return Read();
        ws_.text(true);
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            if (ec) return;
                            self->outbox_.erase(self->outbox_.begin());
                            self->Write();
                        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    TestWebSocketServer::Impl& server_;
    beast::flat_buffer buffer_;
    beast::http::request<beast::http::string_body> request_;
    std::vector<std::string> outbox_;
};

}  // namespace

void TestWebSocketServer::Impl::Accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) return;
        std::make_shared<Connection>(std::move(socket), *this)->Start();
        Accept();
    });
}

TestWebSocketServer::TestWebSocketServer() : impl_(std::make_unique<Impl>()) {
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    impl_->port = impl_->acceptor.local_endpoint().port();
    impl_->Accept();
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

TestWebSocketServer::~TestWebSocketServer() {
    impl_->io.stop();
    impl_->thread.join();
}

std::uint16_t TestWebSocketServer::Port() const {
    return impl_->port;
}

std::string TestWebSocketServer::Url(const std::string& path) const {
    return "ws://127.0.0.1:" + std::to_string(Port()) + path;
}

std::vector<std::string> TestWebSocketServer::Received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::vector<int> TestWebSocketServer::CloseCodesReceived() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->closeCodes;
}

std::vector<std::string> TestWebSocketServer::Targets() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->targets;
}

struct RefusingPort::Impl {
    asio::io_context io;
    tcp::socket socket{io};
};

RefusingPort::RefusingPort() : impl_(std::make_unique<Impl>()) {
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->socket.open(endpoint.protocol());
    impl_->socket.bind(endpoint);
    port_ = impl_->socket.local_endpoint().port();
}

RefusingPort::~RefusingPort() = default;

}  // namespace vorn::test
