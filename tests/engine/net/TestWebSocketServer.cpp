/*
 * Provides loopback peers for socket tests: a WebSocket server that records and answers messages,
 * a TLS server that goes no further than the handshake, and a port that is bound without
 * listening. Each server does its network work on one background thread running an io_context, and
 * a connection lives as long as a pending operation holds its shared pointer. A WebSocket
 * connection alternates between reading one message and emptying its outbox, so its reads and
 * writes never overlap. What the servers observe reaches the test's thread through a mutex or an
 * atomic. Constructors queue the first accept before starting the thread, and destructors stop the
 * context before joining it.
 */
#include "tests/engine/net/TestWebSocketServer.h"

// Asio's awaitable.hpp uses std::exchange without including it.
#include <utility>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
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
    // Guards the three vectors below. The responder needs no lock: it is set before the thread
    // starts and not replaced afterwards.
    mutable std::mutex mutex;
    std::vector<std::string> received;
    std::vector<int> closeCodes;
    std::vector<std::string> targets;
    Responder responder;

    void Accept();
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(tcp::socket socket, TestWebSocketServer::Impl& server)
        : ws_(std::move(socket)), server_(server) {}

    // Reads the HTTP upgrade request separately so that its target can be recorded, then hands
    // that request to the WebSocket handshake. The target is stored before the handshake is
    // answered, so a client that has seen its connection open can rely on finding it in Targets().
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
        // Reading appends to the buffer, so the previous message must be removed first or it would
        // be joined to the next one.
        buffer_.consume(buffer_.size());
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnRead(ec);
        });
    }

    void OnRead(beast::error_code ec) {
        // Reached when the client began the closing handshake. After a "close" command no further
        // read is started, so closings begun by the server add no code to this list.
        if (ec == websocket::error::closed) {
            std::lock_guard lock(server_.mutex);
            server_.closeCodes.push_back(ws_.reason().code);
            return;
        }
        if (ec) return;
        std::string text = beast::buffers_to_string(buffer_.data());
        {
            // Logged before the text is interpreted, so commands show up in Received() as well.
            std::lock_guard lock(server_.mutex);
            server_.received.push_back(text);
        }
        // Words are split at white space: "close 4001 expulso" gives the command, code 4001 and
        // reason "expulso". Only one word of a reason is taken, and a missing one stays empty.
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
            // Closes the TCP socket beneath the WebSocket layer, so no closing frame is sent. No
            // new operation is started, which lets the connection object go.
            ws_.next_layer().socket().close(ignored);
        } else if (command == "push") {
            int count = 0;
            words >> count;
            // "push 3" queues m1, m2 and m3. A missing or zero count queues nothing, and Write()
            // then goes straight back to reading.
            for (int i = 1; i <= count; ++i) outbox_.push_back("m" + std::to_string(i));
            Write();
        } else if (server_.responder) {
            // Runs the responder on the server's thread. An empty result leaves the outbox empty,
            // so the next message is read without a reply.
            for (std::string& reply : server_.responder(text)) outbox_.push_back(std::move(reply));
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
        // The buffer only refers to the string, so the front entry must stay in the outbox until
        // the write completes and is erased in the handler. Nothing is appended meanwhile, because
        // no read is pending.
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
        // Queues the next accept as soon as this connection has started, so several clients can be
        // served side by side on the one thread.
        Accept();
    });
}

TestWebSocketServer::TestWebSocketServer(Responder responder) : impl_(std::make_unique<Impl>()) {
    impl_->responder = std::move(responder);
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    // Binding to port 0 lets the system choose, so the real number has to be read back from the
    // socket.
    impl_->port = impl_->acceptor.local_endpoint().port();
    impl_->Accept();
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

TestWebSocketServer::~TestWebSocketServer() {
    // Pending handlers are not run after the stop, so clients still connected get no closing
    // handshake.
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
    // The copy is made under the lock, giving the caller a snapshot that later messages do not
    // change.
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

struct TestTlsServer::Impl {
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_server};
    tcp::acceptor acceptor{io};
    std::uint16_t port = 0;
    std::thread thread;
    std::atomic<int> handshakes{0};

    void Accept() {
        acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (ec) return;
            auto stream = std::make_shared<asio::ssl::stream<tcp::socket>>(std::move(socket), tls);
            // The handler holds the only lasting reference to the stream, so the connection closes
            // once the handshake has succeeded or failed. The next accept does not wait for it,
            // and a stalled client does not block others.
            stream->async_handshake(asio::ssl::stream_base::server,
                                    [this, stream](beast::error_code e) {
                                        if (!e) ++handshakes;
                                    });
            Accept();
        });
    }
};

namespace {

// A P-256 key and a one-hour certificate for 127.0.0.1, signed by itself.
void UseSelfSignedCertificate(asio::ssl::context& tls) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // X.509 counts versions from zero, so 2 means version 3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    // Seconds from now: 3600 is the hour of validity, starting at offset 0 above.
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate its own issuer.
    X509_set_issuer_name(certificate, name);
    // Signs last, since the signature covers the fields set above.
    X509_sign(certificate, key, EVP_sha256());
    SSL_CTX_use_certificate(tls.native_handle(), certificate);
    SSL_CTX_use_PrivateKey(tls.native_handle(), key);
    // The context holds its own references to both objects, so only the local ones are given up
    // here.
    X509_free(certificate);
    EVP_PKEY_free(key);
}

}  // namespace

TestTlsServer::TestTlsServer() : impl_(std::make_unique<Impl>()) {
    // Done before any stream is created, because a stream takes its certificate from the context
    // at construction.
    UseSelfSignedCertificate(impl_->tls);
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    impl_->port = impl_->acceptor.local_endpoint().port();
    impl_->Accept();
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

TestTlsServer::~TestTlsServer() {
    impl_->io.stop();
    impl_->thread.join();
}

std::uint16_t TestTlsServer::Port() const {
    return impl_->port;
}

int TestTlsServer::HandshakesDone() const {
    return impl_->handshakes.load();
}

// The context is declared before the socket, so it is destroyed after it.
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

// Defaulted here, where Impl is complete, as the unique_ptr needs to delete it. Destruction closes
// the socket and gives the port back.
RefusingPort::~RefusingPort() = default;

}  // namespace vorn::test
