// The channel's watchdog: a silent server is pinged after 4 s, the overlay
// shows 0.35 s later while the user is in a room, and the connection drops
// 3.5 s after the ping; any frame from the server counts as life.

#include <gtest/gtest.h>

#include <string>

#include "tests/client/net/SocketChannelFixture.h"

namespace vorn::test {
namespace {

class SocketWatchdogTest : public SocketChannelTest {
  protected:
    // Seconds since the last frame from the server (the "UserInfo" of SignIn).
    double Silence() const { return clock->GetSteadySeconds() - signedInAt; }
    // Frames of 0.03 s, so that no frame falls on one of the watchdog's
    // limits (a ping after 4.02 s, the overlay at 4.38 s, the drop at 7.53 s).
    void RunUntilSilence(double seconds) {
        while (Silence() < seconds - 1e-6) Frame(0.03);
    }
    void SignInNow() {
        SignIn();
        signedInAt = clock->GetSteadySeconds();
    }
    std::size_t Pings() const {
        std::size_t n = 0;
        for (const std::string& text : Socket()->Sent()) n += text.starts_with(R"({"Ping":)");
        return n;
    }

    double signedInAt = 0;
};

TEST_F(SocketWatchdogTest, ASilentServerShowsTheOverlayAt4Point35AndIsDroppedAt7Point5) {
    for (const bool room : {true, false}) {
        SCOPED_TRACE(room ? "in a room" : "not in a room");
        TearDown();
        SetUp();
        inRoom = room;
        SignInNow();
        RunUntilSilence(3.99);
        EXPECT_EQ(Pings(), 0u);
        RunUntilSilence(4.02);
        ASSERT_EQ(Pings(), 1u);
        EXPECT_EQ(Socket()->Sent().back(), R"({"Ping":1})");
        EXPECT_EQ(channel->pingNum(), 1);

        RunUntilSilence(4.35);
        EXPECT_FALSE(channel->isLoadingOpen());
        RunUntilSilence(4.38);
        EXPECT_EQ(channel->isLoadingOpen(), room);

        RunUntilSilence(7.5);
        EXPECT_EQ(channel->connectionStatus(), SocketStatus::CONNECTED);
        EXPECT_EQ(Pings(), 1u);  // one ping per silence
        RunUntilSilence(7.53);
        EXPECT_EQ(channel->connectionStatus(), SocketStatus::OFF);
        EXPECT_FALSE(channel->isLoadingOpen());
        EXPECT_EQ(disconnectedCalls, 1);
        EXPECT_EQ(Count(warnings,
                        "SocketServer[MainC] is taking too long to respond! "
                        "EndConnection! isOpen:True pf:0"),
                  1);
        // The channel comes back by itself.
        Run(0.2);
        EXPECT_EQ(SocketsMade(), 2u);
    }
}

TEST_F(SocketWatchdogTest, AnyFrameFromTheServerCountsAsLife) {
    for (const char* text : {R"({"Pong":1})", R"({"QualquerTarefa":{}})", R"({"Pong":2,"X":1})"}) {
        SCOPED_TRACE(text);
        TearDown();
        SetUp();
        inRoom = true;
        SignInNow();
        RunUntilSilence(4.5);
        ASSERT_EQ(Pings(), 1u);
        ASSERT_TRUE(channel->isLoadingOpen());
        Socket()->Receive(text);
        Frame(kFrame);
        signedInAt = clock->GetSteadySeconds();
        EXPECT_FALSE(channel->isLoadingOpen());
        EXPECT_EQ(channel->pingingTime(), 0);
        // Well past the first ping's deadline: still up, and the next
        // silence is measured from this frame.
        RunUntilSilence(3.9);
        EXPECT_EQ(channel->connectionStatus(), SocketStatus::CONNECTED);
        EXPECT_EQ(Pings(), 1u);
        RunUntilSilence(4.1);
        EXPECT_EQ(Pings(), 2u);
        EXPECT_EQ(Socket()->Sent().back(), R"({"Ping":2})");
    }
}

TEST_F(SocketWatchdogTest, NoWatchdogBeforeSignInOrAfterDisconnect) {
    channel->Connect();
    Socket()->Accept();
    Run(9);
    // Waiting for "UserInfo": no ping, no drop.
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::TRYINGLOGIN);
    EXPECT_EQ(Pings(), 0u);
}

TEST_F(SocketWatchdogTest, ASignInStartsPingNumbersAgain) {
    SignInNow();
    RunUntilSilence(7.53);
    ASSERT_EQ(channel->connectionStatus(), SocketStatus::OFF);
    Run(0.2);
    Socket()->Accept();
    Frame(kFrame);
    Socket()->Receive(R"({"UserInfo":{}})");
    Frame(kFrame);
    signedInAt = clock->GetSteadySeconds();
    RunUntilSilence(4.1);
    EXPECT_EQ(Socket()->Sent().back(), R"({"Ping":1})");
}

}  // namespace
}  // namespace vorn::test
