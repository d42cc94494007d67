#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "server/socket/SocketSession.h"

namespace server_test {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// The send queue's bound, on a session whose frames cannot leave (its
// handshake has not run): the frame past the bound cuts the session instead
// of waiting, and what follows is ignored.
TEST(SocketSessionTest, AFullSendQueueCutsTheSession) {
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    tcp::socket client(io);
    client.connect(acceptor.local_endpoint());
    tcp::socket accepted = acceptor.accept();

    server::Clock clock([] { return int64_t(0); });
    server::SocketLimits limits;
    limits.sendQueue = 4;
    int ended = 0;
    server::SocketSession::Events events;
    events.onText = [](server::SocketSession&, std::string) {};
    events.onBinary = [](server::SocketSession&) {};
    events.onEnded = [&ended](server::SocketSession&) { ++ended; };
    auto session = std::make_shared<server::SocketSession>(std::move(accepted), "127.0.0.1", clock,
                                                           limits, events);
    for (int i = 0; i < 4; ++i) {
        session->SendText(std::make_shared<const std::string>("{\"Counter\": 1}"));
        EXPECT_TRUE(session->IsOpen()) << i;
    }
    EXPECT_EQ(ended, 0);
    session->SendText(std::make_shared<const std::string>("{\"Counter\": 1}"));
    EXPECT_FALSE(session->IsOpen());
    EXPECT_EQ(ended, 1);
    session->SendText(std::make_shared<const std::string>("{\"Counter\": 1}"));
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace server_test
