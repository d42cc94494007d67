// How the channel goes down and comes back: the quick retry after a failure,
// the 5-second timer, Disconnect, offline mode and the closing app.

#include <gtest/gtest.h>

#include "client/core/Global.h"
#include "tests/client/net/SocketChannelFixture.h"

namespace vorn::test {
namespace {

using SocketReconnectTest = SocketChannelTest;

TEST_F(SocketReconnectTest, AfterAnErrorTheFirstRetryComesAfterATenthThenTheTimerTakesOver) {
    SignIn();  // connected at 0.1 s; the timer ticks at 5 s, 10 s, ...
    Socket()->Fail("connection reset");
    Frame(kFrame);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::OFF);
    EXPECT_EQ(channel->currentWebSocket(), nullptr);
    EXPECT_TRUE(channel->user().IsNull());
    EXPECT_EQ(disconnectedCalls, 1);
    EXPECT_EQ(Count(warnings, " SocketServer[MainC] > OnError connection reset"), 1);
    EXPECT_EQ(Count(warnings, "SocketServer[MainC]:EndConnection!"), 1);
    EXPECT_FALSE(channel->tryReconectAfterError());

    // 0.1 s later: the quick retry.
    Frame(0.05);
    EXPECT_EQ(SocketsMade(), 1u);
    Frame(0.06);
    ASSERT_EQ(SocketsMade(), 2u);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::CONNECTING);

    // It fails too: no quick retry this time; the timer's tick at 5 s.
    Socket()->Fail("connection refused");
    Frame(kFrame);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::OFF);
    while (clock->GetSteadySeconds() < 4.9) Frame(kFrame);
    EXPECT_EQ(SocketsMade(), 2u);
    Run(0.2);
    ASSERT_EQ(SocketsMade(), 3u);

    // Failing again waits for the next tick; a sign-in allows one quick retry.
    Socket()->Fail("connection refused");
    Run(4.5);
    EXPECT_EQ(SocketsMade(), 3u);
    Run(0.6);
    ASSERT_EQ(SocketsMade(), 4u);
    Socket()->Accept();
    Frame(kFrame);
    Socket()->Receive(R"({"UserInfo":{}})");
    Frame(kFrame);
    EXPECT_TRUE(channel->tryReconectAfterError());
    Socket()->CloseFromServer(1001, "reiniciando");
    Frame(kFrame);
    EXPECT_EQ(Count(infos, " SocketServer[MainC] > OnClosed reiniciando"), 1);
    Run(0.15);
    EXPECT_EQ(SocketsMade(), 5u);
}

TEST_F(SocketReconnectTest, TheTimerReconnectsOnlyWhenOff) {
    channel->Connect();
    // Still connecting at the tick: nothing new.
    Run(5.2);
    EXPECT_EQ(SocketsMade(), 1u);
    EXPECT_TRUE(channel->isConnectionTimerActive());
}

TEST_F(SocketReconnectTest, DisconnectClosesTheSocketAndNothingReconnects) {
    SignIn();
    channel->Disconnect();
    EXPECT_FALSE(channel->tryReconnect());
    EXPECT_EQ(Count(infos, " SocketServer[MainC] Disconnect!! "), 1);
    EXPECT_TRUE(Socket()->IsClosed());
    EXPECT_EQ(Socket()->GetCloseCode(), 1000);
    // The close event ends the connection.
    Frame(kFrame);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::OFF);
    EXPECT_EQ(disconnectedCalls, 1);
    Run(11);
    EXPECT_EQ(SocketsMade(), 1u);
    EXPECT_FALSE(channel->isConnectionTimerActive());

    // The next Connect starts again: its quick retry is still there (the
    // disconnect used none), then the new timer's tick.
    channel->Connect();
    EXPECT_EQ(SocketsMade(), 2u);
    Socket()->Fail("refused");
    Run(0.2);
    ASSERT_EQ(SocketsMade(), 3u);
    Socket()->Fail("refused");
    Run(0.2);
    EXPECT_EQ(SocketsMade(), 3u);
    Run(5);
    EXPECT_EQ(SocketsMade(), 4u);
}

TEST_F(SocketReconnectTest, OfflineModeNeverConnectsAndEnteringItDisconnects) {
    Server::SetOfflineMode(true);
    channel->Connect();
    Run(6);
    EXPECT_EQ(SocketsMade(), 0u);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::OFF);

    // Leaving offline mode connects the channel.
    Server::SetOfflineMode(false);
    EXPECT_EQ(SocketsMade(), 1u);
    SignIn();
    Server::SetOfflineMode(true);
    EXPECT_FALSE(channel->tryReconnect());
    EXPECT_TRUE(Socket()->IsClosed());
    Run(11);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::OFF);
    EXPECT_EQ(SocketsMade(), 1u);

    // Leaving it connects again.
    Server::SetOfflineMode(false);
    EXPECT_EQ(SocketsMade(), 2u);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::CONNECTING);
}

TEST_F(SocketReconnectTest, AClosingAppIgnoresSocketEventsAndNeverConnects) {
    SignIn();
    Global::SetOnClosing(true);
    Socket()->Fail("gone");
    Frame(kFrame);
    EXPECT_EQ(Count(warnings, "> OnError"), 0);
    channel->EndConnection();
    Run(6);
    EXPECT_EQ(SocketsMade(), 1u);
}

TEST_F(SocketReconnectTest, AMessageWhileClosingEndsTheConnection) {
    SignIn();
    Global::SetOnClosing(true);
    Socket()->Receive(R"({"A":1})");
    Frame(kFrame);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::OFF);
    EXPECT_TRUE(Socket()->IsClosed());
}

}  // namespace
}  // namespace vorn::test
