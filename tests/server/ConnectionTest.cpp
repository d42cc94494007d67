#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;

// One raw client connection that keeps its bytes between replies. A read
// gives up after a few seconds (Asio's blocking reads ignore SO_RCVTIMEO, so
// it polls first), so that a server that never answers fails the test
// instead of hanging it.
class RawConnection {
  public:
    explicit RawConnection(uint16_t port) : socket_(io_) {
        socket_.open(asio::ip::tcp::v4());
        Connect(port);
    }
    // Opened, not connected yet.
    RawConnection() : socket_(io_) { socket_.open(asio::ip::tcp::v4()); }

    void Connect(uint16_t port) { socket_.connect({asio::ip::make_address("127.0.0.1"), port}); }
    void Write(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }

    // The next response (a 100 Continue counts as one); status 0 when the
    // server closed the connection instead, -1 when nothing came in time.
    struct Reply {
        int status = 0;
        std::string body;
        bool keepAlive = false;
    };
    Reply Read() {
        http::response_parser<http::string_body> parser;
        parser.eager(true);
        for (;;) {
            if (buffer_.size() > 0) {
                boost::beast::error_code ec;
                buffer_.consume(parser.put(buffer_.data(), ec));
                if (!ec && parser.is_done()) {
                    return {static_cast<int>(parser.get().result_int()), parser.get().body(),
                            parser.get().keep_alive()};
                }
                if (ec && ec != http::error::need_more) return {-1, ec.message()};
            }
            if (!Readable()) return {-1, "no answer in time"};
            boost::system::error_code ec;
            const std::size_t n = socket_.read_some(buffer_.prepare(4096), ec);
            if (ec) return {};
            buffer_.commit(n);
        }
    }
    // True when the server closed the connection without another byte.
    bool ClosedByServer() {
        if (buffer_.size() > 0 || !Readable()) return false;
        char byte = 0;
        boost::system::error_code ec;
        const std::size_t n = socket_.read_some(asio::buffer(&byte, 1), ec);
        return n == 0 && (ec == asio::error::eof || ec == asio::error::connection_reset);
    }

  private:
    bool Readable() {
        pollfd poll{socket_.native_handle(), POLLIN, 0};
        return ::poll(&poll, 1, 5000) == 1;
    }

    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    boost::beast::flat_buffer buffer_;
};

const std::string kRedirectRequest = "GET /vorn_redirect_21.json HTTP/1.1\r\nHost: x\r\n\r\n";

class ConnectionTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        settings.idleTimeoutSeconds = 15;
        settings.requestTimeoutSeconds = 30;
        Restart();
    }
    uint16_t Port() const { return server_->Port(); }
    // Waits (bounded) until the server has seen what the test sent: the
    // time-outs count from there, so the clock may only move after it.
    void WaitFor(std::size_t idle, std::size_t reading) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            const auto counts = server_->Connections();
            if (counts.idle == idle && counts.reading == reading) return;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "connections: " << counts.idle << " idle, " << counts.reading
                              << " reading";
                return;
            }
            std::this_thread::yield();
        }
    }
    int CountLog(const std::string& part) {
        int n = 0;
        for (const std::string& line : LogLines()) n += line.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(ConnectionTest, ExpectContinueIsAnsweredBeforeTheBodyComes) {
    const std::string body = "{\"getEverything\": null}";
    RawConnection connection(Port());
    connection.Write("POST /app HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\nExpect: 100-continue\r\n\r\n");
    EXPECT_EQ(connection.Read().status, 100);
    connection.Write(body);
    const auto reply = connection.Read();
    EXPECT_EQ(reply.status, 404);
    EXPECT_NE(reply.body.find("UNKNOWNFUNCTION"), std::string::npos) << reply.body;

    // A body over the route's limit is refused at once, with no invitation.
    RawConnection large(Port());
    large.Write(
        "POST /app HTTP/1.1\r\nHost: x\r\nContent-Length: 2000000\r\n"
        "Expect: 100-continue\r\n\r\n");
    const auto refused = large.Read();
    EXPECT_EQ(refused.status, 413);
    EXPECT_NE(refused.body.find("TOOLARGE"), std::string::npos) << refused.body;
}

TEST_F(ConnectionTest, ARequestNotReadInTimeIsAnswered408) {
    struct Case {
        const char* what;
        std::string sent;
        bool expectsContinue;
    };
    const Case cases[] = {
        {"half a header", "POST /app HTTP/1.1\r\nHost: x\r\n", false},
        {"half a body", "POST /app HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n\r\n{\"lo", false},
        {"no body after 100 Continue",
         "POST /sendLogs HTTP/1.1\r\nHost: x\r\nContent-Length: 2000\r\n"
         "Expect: 100-continue\r\n\r\n",
         true},
    };
    for (const Case& c : cases) {
        RawConnection connection(Port());
        connection.Write(kRedirectRequest);  // served, so the connection is known to be open
        ASSERT_EQ(connection.Read().status, 200) << c.what;
        connection.Write(c.sent);
        if (c.expectsContinue) {
            ASSERT_EQ(connection.Read().status, 100) << c.what;
        }
        WaitFor(0, 1);

        AdvanceClock(29'000);
        server_->SweepConnections();
        EXPECT_EQ(server_->Connections().reading, 1u) << c.what << ": not yet";
        AdvanceClock(1'000);
        server_->SweepConnections();
        const auto reply = connection.Read();
        EXPECT_EQ(reply.status, 408) << c.what;
        EXPECT_NE(reply.body.find("\"TIMEOUT\""), std::string::npos) << c.what << reply.body;
        EXPECT_FALSE(reply.keepAlive) << c.what;
        EXPECT_TRUE(connection.ClosedByServer()) << c.what;
    }
}

TEST_F(ConnectionTest, AnIdleConnectionIsClosedSilently) {
    RawConnection connection(Port());
    connection.Write(kRedirectRequest);
    ASSERT_EQ(connection.Read().status, 200);
    WaitFor(1, 0);
    AdvanceClock(14'999);
    server_->SweepConnections();
    EXPECT_EQ(server_->Connections().idle, 1u);
    // Keep-alive works in between: a request restarts the idle time.
    connection.Write(kRedirectRequest);
    ASSERT_EQ(connection.Read().status, 200);
    WaitFor(1, 0);
    AdvanceClock(14'999);
    server_->SweepConnections();
    EXPECT_EQ(server_->Connections().idle, 1u);
    AdvanceClock(1);
    server_->SweepConnections();
    EXPECT_TRUE(connection.ClosedByServer());
}

TEST_F(ConnectionTest, AtTheCapTheConnectionIdleLongestMakesRoom) {
    settings.maxConnections = 2;
    Restart();
    RawConnection oldest(Port());
    oldest.Write(kRedirectRequest);
    ASSERT_EQ(oldest.Read().status, 200);
    WaitFor(1, 0);
    AdvanceClock(1'000);
    RawConnection recent(Port());
    recent.Write(kRedirectRequest);
    ASSERT_EQ(recent.Read().status, 200);
    WaitFor(2, 0);

    // A third is served: the one idle longest is closed for it.
    RawConnection newcomer(Port());
    newcomer.Write(kRedirectRequest);
    EXPECT_EQ(newcomer.Read().status, 200);
    EXPECT_TRUE(oldest.ClosedByServer());
    recent.Write(kRedirectRequest);
    EXPECT_EQ(recent.Read().status, 200);
    EXPECT_LE(server_->Connections().open, 2u);
}

// Out of file descriptors, accept fails at once for every connection waiting
// in the backlog: the listener must pause, log once per interval, and serve
// them when descriptors are back.
TEST_F(ConnectionTest, AcceptFailuresBackOffAndAreLoggedOncePerInterval) {
#if defined(__SANITIZE_ADDRESS__)
    // UndefinedBehaviorSanitizer probes memory through a pipe of its own,
    // which the exhausted descriptor table refuses, and then reports every
    // object it checks as broken. The other builds run this test.
    GTEST_SKIP() << "the sanitizers need the descriptors this test takes away";
#endif
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int i = 0; i < 3; ++i) waiting.push_back(std::make_unique<RawConnection>());

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    std::size_t open = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++open;
    }
    rlimit tight = saved;
    tight.rlim_cur = open;  // the iterator's own descriptor is closed again: no room left
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    for (auto& connection : waiting) {
        connection->Connect(Port());  // lands in the backlog; the socket exists already
        connection->Write(kRedirectRequest);
    }
    // Bounded wait for the retries the pauses allow (10, 20, 40 ms ...).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server_->AcceptFailures() < 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    const int64_t failures = server_->AcceptFailures();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_GE(failures, 4);
    EXPECT_LT(failures, 100) << "accept must not spin";
    EXPECT_EQ(CountLog("accept failed"), 1) << "once per interval, on the server's clock";

    for (auto& connection : waiting) EXPECT_EQ(connection->Read().status, 200);
}

}  // namespace
}  // namespace server_test
