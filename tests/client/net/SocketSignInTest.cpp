// The channel's way up: connecting, signing in with the session token (which
// never reaches the log), and what Send lets through in each state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "tests/client/net/SocketChannelFixture.h"

namespace vorn::test {
namespace {

using SocketSignInTest = SocketChannelTest;

// Takes the channel from OFF through CONNECTING and TRYINGLOGIN to CONNECTED on fake sockets, and
// checks what is sent and logged on the way. Connect makes the socket, its opening sends
// "SetUser", and the server's "UserInfo" completes the sign-in; only then is the online room told.
// Socket events take effect at the next engine frame, so a Frame call follows each Accept or
// Receive. Later cases cover repeated connects, tasks sent too early, the format of sent tasks,
// and a second channel.
TEST_F(SocketSignInTest, OpensSignsInAndTellsTheOnlineRoom) {
    EXPECT_EQ(channel->socketName(), "MainC");
    EXPECT_EQ(SocketServer::instances().size(), 1u);
    EXPECT_EQ(SocketServer::instances().at("MainC").get(), channel);

    channel->Connect();
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::CONNECTING);
    EXPECT_TRUE(channel->tryReconnect());
    ASSERT_EQ(SocketsMade(), 1u);
    EXPECT_EQ(Socket()->GetUrl(), kUri);
    EXPECT_TRUE(Socket()->WasOpened());
    EXPECT_EQ(Count(infos, " SocketServer[MainC] Try Connect URI:ws://jogo.test/ws"), 1);

    Socket()->Accept();
    Frame(kFrame);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::TRYINGLOGIN);
    EXPECT_EQ(Socket()->Sent(), std::vector<std::string>{R"({"SetUser":"tok-segredo-8f3a"})"});
    EXPECT_EQ(connectedCalls, 0);

    Socket()->Receive(R"({"UserInfo":{"id":7,"name":"Bia"}})");
    Frame(kFrame);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::CONNECTED);
    EXPECT_EQ(channel->user().ToString(), R"({"id":7,"name":"Bia"})");
    EXPECT_EQ(channel->pingNum(), 0);
    EXPECT_EQ(connectedCalls, 1);
}

TEST_F(SocketSignInTest, TheSessionTokenNeverReachesTheLog) {
    SignIn();
    channel->Send("EnterRoom", JSON::Rec({{"category", 3}}));
    // Collected after both the sign-in and an ordinary task, and from every log level, so the
    // token is looked for in all of them.
    const std::vector<std::string> all = AllLog();
    EXPECT_EQ(Count(all, kToken), 0);
    // "SetUser" is logged by name only; other tasks with their text.
    EXPECT_EQ(Count(warnings, " SocketServer[MainC] << SetUser"), 1);
    EXPECT_EQ(Count(warnings, R"( SocketServer[MainC] << {"EnterRoom":{"category":3}})"), 1);
}

TEST_F(SocketSignInTest, ConnectDoesNothingUnlessTheChannelIsOff) {
    struct Case {
        const char* name;
        int steps;  // 0: connecting, 1: socket open, 2: signed in
        SocketStatus status;
    };
    // One entry for each state other than OFF; the steps add up, so 2 also opens the socket first.
    const Case cases[] = {
        {"CONNECTING", 0, SocketStatus::CONNECTING},
        {"TRYINGLOGIN", 1, SocketStatus::TRYINGLOGIN},
        {"CONNECTED", 2, SocketStatus::CONNECTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again with no sockets and an empty log, which the counts of one below depend on.
        TearDown();
        SetUp();
        channel->Connect();
        if (c.steps >= 1) {
            Socket()->Accept();
            Frame(kFrame);
        }
        if (c.steps >= 2) {
            Socket()->Receive(R"({"UserInfo":{}})");
            Frame(kFrame);
        }
        ASSERT_EQ(channel->connectionStatus(), c.status);
        engine::FakeWebSocket* first = Socket();
        // 0 while connecting, and 1 in the other two states, where "SetUser" has gone out. The
        // second Connect must not add to it.
        const std::size_t sent = first->Sent().size();
        channel->Connect();
        // Gives a wrongly started connection or a second sign-in a frame in which to show up.
        Frame(kFrame);
        EXPECT_EQ(SocketsMade(), 1u);
        EXPECT_EQ(channel->currentWebSocket(), first);
        EXPECT_EQ(channel->connectionStatus(), c.status);
        EXPECT_EQ(first->Sent().size(), sent);
        EXPECT_FALSE(first->IsClosed());
        EXPECT_EQ(Count(infos, "Try Connect URI:"), 1);
    }
}

TEST_F(SocketSignInTest, SendWrapsOneTaskPerFrame) {
    SignIn();
    struct Case {
        const char* task;
        JSON payload;
        const char* text;
    };
    const Case cases[] = {
        {"EnterRoom", JSON::Rec({{"category", 3}, {"mode", "versus"}}),
         R"({"EnterRoom":{"category":3,"mode":"versus"}})"},
        {"Answer", JSON(2), R"({"Answer":2})"},
        {"Chat", JSON("olá \"todos\""), R"({"Chat":"ol\u00e1 \"todos\""})"},
        {"LeaveRoom", JSON::Null(), R"({"LeaveRoom":null})"},
    };
    for (const Case& c : cases) channel->Send(c.task, c.payload);
    const std::vector<std::string>& sent = Socket()->Sent();
    // SignIn has already sent "SetUser", so with four cases there are five texts, and case i is
    // found at i + 1.
    ASSERT_EQ(sent.size(), 1u + std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sent[i + 1], cases[i].text);
    // The caller's payload stays its own.
    EXPECT_TRUE(cases[0].payload.parent().IsNullRef());
}

TEST_F(SocketSignInTest, TasksSentWhileNotOpenAreDroppedSilently) {
    // Set-up may have logged lines already, so the checks compare against this count and not
    // against zero.
    const std::size_t logged = AllLog().size();
    channel->Send("EnterRoom", JSON(1));  // OFF: no socket at all
    channel->Connect();
    const std::size_t afterConnect = AllLog().size();
    channel->Send("EnterRoom", JSON(2));  // CONNECTING
    EXPECT_EQ(AllLog().size(), afterConnect);
    EXPECT_EQ(afterConnect, logged + 1);  // the connect line only
    Socket()->Accept();
    Frame(kFrame);
    // The dropped tasks are not kept for later: once the socket opens, the sign-in is all that
    // goes out.
    EXPECT_EQ(Socket()->Sent(), std::vector<std::string>{R"({"SetUser":"tok-segredo-8f3a"})"});
}

TEST_F(SocketSignInTest, PingsAreNotLogged) {
    SignIn();
    // The sign-in has logged a "<<" line of its own, so the count is compared before and after the
    // ping.
    const int before = Count(warnings, "<<");
    // Longer than the four seconds of silence after which the channel pings.
    Run(4.2);
    // Asserted first, because an unchanged log would prove nothing if no ping had been sent.
    ASSERT_EQ(Socket()->Sent().back(), R"({"Ping":1})");
    EXPECT_EQ(Count(warnings, "<<"), before);
}

TEST_F(SocketSignInTest, AnotherChannelSignsInWithItsName) {
    auto other = std::make_shared<SocketServer>("Lobby");
    other->Connect();
    // The main channel was never connected here, so the latest socket belongs to the other
    // channel.
    Socket()->Accept();
    Frame(kFrame);
    // The name takes the place of the session token, which goes out on the main channel.
    EXPECT_EQ(Socket()->Sent(), std::vector<std::string>{R"({"SetUser":"Lobby"})"});
    // Only the main channel tells the online room.
    Socket()->Receive(R"({"UserInfo":{}})");
    Frame(kFrame);
    EXPECT_EQ(other->connectionStatus(), SocketStatus::CONNECTED);
    EXPECT_EQ(connectedCalls, 0);
    // Ends a signed-in connection, so the zero below shows that the room is not told of this
    // channel's end either.
    other->EndConnection();
    EXPECT_EQ(disconnectedCalls, 0);
}

}  // namespace
}  // namespace vorn::test
