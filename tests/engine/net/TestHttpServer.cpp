/*
 * Runs an HTTP server inside the test process on one background thread. Each accepted socket
 * becomes a Session that reads a request, records it, asks the handler for an answer, writes it
 * and, on a kept-alive connection, reads again. An answer whose hold key has not been released is
 * parked in a map together with its session until Release posts a job that writes it. While the
 * thread runs, sessions and parked answers are touched on it alone and need no lock; the request
 * log is shared with callers through the mutex and the connection count through an atomic.
 */
#include "tests/engine/net/TestHttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace vorn::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

bool NamesEqual(std::string_view a, std::string_view b) {
    return beast::iequals(beast::string_view(a.data(), a.size()),
                          beast::string_view(b.data(), b.size()));
}

}  // namespace

std::string ReceivedRequest::Header(std::string_view name) const {
    const int index = HeaderIndex(name);
    return index < 0 ? std::string() : headers[static_cast<std::size_t>(index)].second;
}

bool ReceivedRequest::HasHeader(std::string_view name) const {
    return HeaderIndex(name) >= 0;
}

// Linear scan that stops at the first match, so a repeated header yields its earliest position.
// With Host and Accept received, asking for "accept" gives 1.
int ReceivedRequest::HeaderIndex(std::string_view name) const {
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (NamesEqual(headers[i].first, name)) return static_cast<int>(i);
    }
    return -1;
}

// Declared ahead because Impl stores pointers to sessions, while the body of Session uses the
// members of Impl.
class Session;

struct TestHttpServer::Impl {
    // Declared first so that it outlives the sockets below.
    asio::io_context io;
    tcp::acceptor acceptor{io};
    Handler handler;
    std::uint16_t port = 0;
    std::atomic<std::size_t> connections{0};

    // Guards only the request log below; mutable so that the const getters can lock it.
    mutable std::mutex mutex;
    std::vector<ReceivedRequest> received;

    // Server thread only.
    std::map<std::string, std::vector<std::pair<std::shared_ptr<Session>, CannedResponse>>> held;
    // Keys stay here after their release, so a later request with the same key is answered at
    // once.
    std::set<std::string> released;

    std::thread thread;

    void Accept();
};

// One connection. Each pending read or write, and each parked answer, holds a shared pointer to
// the session; when the last one goes, the session is destroyed and its socket closes.
class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, TestHttpServer::Impl& server)
        : socket_(std::move(socket)), server_(server) {}

    void Read() {
        // Clears the previous request, since the same member is read into again. The buffer is
        // kept, because it may already hold the first bytes of the next request.
        request_ = {};
        http::async_read(socket_, buffer_, request_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (!ec) self->OnRequest();
                         });
    }

    // Must run on the server thread. The answer is copied into response_, which has to live until
    // the asynchronous write completes; the argument may go as soon as this returns.
    void Write(const CannedResponse& canned) {
        response_ = {};
        response_.version(11);
        response_.result(static_cast<unsigned>(canned.status));
        // insert adds a field even when the name is already there, so repeated headers all go out.
        for (const auto& [name, value] : canned.headers) response_.insert(name, value);
        response_.body() = canned.body;
        response_.keep_alive(request_.keep_alive());
        // Comes after the body is set, because Content-Length is derived from it: a body of
        // "hello" gives 5.
        response_.prepare_payload();
        http::async_write(socket_, response_,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec) return;
                              if (self->response_.keep_alive()) {
                                  self->Read();
                              } else {
                                  beast::error_code ignored;
                                  self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
                              }
                          });
    }

  private:
    void OnRequest() {
        ReceivedRequest seen;
        seen.method = std::string(request_.method_string());
        seen.target = std::string(request_.target());
        for (const auto& field : request_) {
            seen.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        seen.body = request_.body();
        {
            // The lock ends before the handler runs, so a handler may itself call ReceivedCount()
            // or Received() without deadlocking. The log already includes the current request by
            // then.
            std::lock_guard lock(server_.mutex);
            server_.received.push_back(seen);
        }

        CannedResponse canned;
        try {
            // A standard exception becomes a 500 carrying its message; escaping from io.run() it
            // would end the whole process.
            canned = server_.handler(seen);
        } catch (const std::exception& e) {
            canned = {500, {}, std::string("test handler threw: ") + e.what(), ""};
        }
        if (!canned.holdKey.empty() && !server_.released.contains(canned.holdKey)) {
            // The parked pair keeps the session alive although no read or write is pending. The
            // client simply sees no answer yet.
            server_.held[canned.holdKey].emplace_back(shared_from_this(), std::move(canned));
            return;
        }
        Write(canned);
    }

    tcp::socket socket_;
    TestHttpServer::Impl& server_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    http::response<http::string_body> response_;
};

void TestHttpServer::Impl::Accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) return;
        ++connections;
        std::make_shared<Session>(std::move(socket), *this)->Read();
        // Only one accept is pending at a time, so each completion must queue the next. An error
        // ends the loop.
        Accept();
    });
}

TestHttpServer::TestHttpServer(Handler handler) : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(handler);
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    impl_->port = impl_->acceptor.local_endpoint().port();
    // Queued before the thread starts, because io.run() returns at once when it has no work.
    impl_->Accept();
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

TestHttpServer::~TestHttpServer() {
    // Stops without running what is still queued, including a Release not yet processed. After the
    // join no other thread touches the parked sessions, so they can be dropped here while the
    // io_context still exists.
    impl_->io.stop();
    impl_->thread.join();
    impl_->held.clear();
}

std::uint16_t TestHttpServer::Port() const {
    return impl_->port;
}

std::string TestHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

void TestHttpServer::Release(const std::string& key) {
    // Posted rather than done here, so that the two containers stay on the server thread without a
    // lock. The caller therefore returns possibly before the answers are written.
    asio::post(impl_->io, [impl = impl_.get(), key] {
        impl->released.insert(key);
        const auto it = impl->held.find(key);
        if (it == impl->held.end()) return;
        auto waiting = std::move(it->second);
        impl->held.erase(it);
        for (auto& [session, canned] : waiting) session->Write(canned);
    });
}

std::size_t TestHttpServer::ReceivedCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received.size();
}

std::vector<ReceivedRequest> TestHttpServer::Received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::size_t TestHttpServer::ConnectionCount() const {
    return impl_->connections;
}

std::uint16_t TestHttpServer::UnusedPort() {
    // Bound once for the whole process and never listening: a connection to
    // it is refused, and no other socket can be given the port meanwhile, as
    // it could be the moment a probed port were closed again.
    static const std::uint16_t port = [] {
        // Both are static so that the port stays bound after the lambda returns; the context comes
        // first because the socket uses it until its own destruction.
        static asio::io_context io;
        static tcp::socket socket(io);
        socket.open(tcp::v4());
        socket.bind(tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        return socket.local_endpoint().port();
    }();
    return port;
}

}  // namespace vorn::test
