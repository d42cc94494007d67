#include <gtest/gtest.h>

#include "tests/server/SocketFixture.h"

namespace server_test {
namespace {

using SocketChannelTest = SocketFixture;

TEST_F(SocketChannelTest, SignInAnswersUserInfoAndPing) {
    Json user;
    auto client = SignIn("ana@example.com", "Ana", &user);
    EXPECT_EQ(user.value("name", ""), "Ana");
    EXPECT_EQ(user.value("email", ""), "ana@example.com");
    client->Send("Ping", 7);
    EXPECT_EQ(client->WaitFor("Pong"), 7);
}

// A token the store does not know, or one unused past the session lifetime,
// ends the session on the device: "Logout" with a text, then the close.
TEST_F(SocketChannelTest, BadOrExpiredTokenGetsLogoutAndClose) {
    const std::string token = RegisterAndLogin("bia@example.com", "segredo1", "Bia");
    struct Case {
        const char* what;
        std::string token;
        int64_t advanceMs;
    };
    const Case cases[] = {
        {"unknown", std::string(64, 'a'), 0},
        {"empty", "", 0},
        {"expired", token, (int64_t(settings.sessionDays) + 1) * 24 * 3600 * 1000},
    };
    for (const Case& c : cases) {
        AdvanceClock(c.advanceMs);
        auto client = Connect();
        client->Send("SetUser", c.token);
        const Json logout = client->WaitFor("Logout");
        ASSERT_TRUE(logout.is_string()) << c.what;
        EXPECT_NE(logout.get<std::string>().find("sessão"), std::string::npos) << c.what;
        EXPECT_EQ(client->WaitClosed(), 1008) << c.what;
        EXPECT_EQ(std::count_if(client->Frames().begin(), client->Frames().end(),
                                [](const Json& f) { return f.contains("UserInfo"); }),
                  0)
            << c.what;
    }
}

// A session ended after the sign-in (here by a new password, which ends the
// user's other sessions) enters no room: "Logout" and the close.
TEST_F(SocketChannelTest, ASessionEndedSinceTheSignInEntersNoRoom) {
    const std::string first = RegisterAndLogin("dani@example.com", "segredo1", "Dani");
    auto client = Connect();
    client->Send("SetUser", first);
    ASSERT_TRUE(client->WaitFor("UserInfo").is_object());
    const std::string second =
        Call("login", {{"login", "dani@example.com"}, {"password", "segredo1"}}).body["token"];
    ASSERT_EQ(
        Call("changePassword", {{"oldPassword", "segredo1"}, {"newPassword", "segredo2"}}, second)
            .status,
        200);
    client->Send("EnterRoom", Json{{"categoryId", 1}, {"inviteId", nullptr}});
    EXPECT_TRUE(client->WaitFor("Logout").is_string());
    EXPECT_EQ(client->WaitClosed(), 1008);
    EXPECT_EQ(server_->Matches().rooms, 0u);
}

// Bad frames get an "error" naming the fault; the socket stays and answers.
TEST_F(SocketChannelTest, BadFramesGetErrorsAndTheSocketStays) {
    struct Case {
        const char* frame;
        const char* type;
    };
    const Case cases[] = {
        {"not json", "BADREQUEST"},
        {"[1, 2]", "BADREQUEST"},
        {"{}", "BADREQUEST"},
        {"{\"Ping\": 1, \"Ping2\": 2}", "BADREQUEST"},
        {"{\"Nope\": null}", "UNKNOWNTASK"},
        {"{\"SetUser\": 12}", "BADREQUEST"},
        {"{\"EnterRoom\": {\"categoryId\": 1, \"inviteId\": null}}", "AUTH"},
        {"{\"SelectOption\": {\"numOpc\": 0, \"timeToAnswer\": 1}}", "AUTH"},
    };
    auto client = Connect();
    for (const Case& c : cases) {
        ASSERT_TRUE(client->SendText(c.frame)) << c.frame;
        const Json error = client->WaitFor("error");
        ASSERT_TRUE(error.is_object()) << c.frame;
        EXPECT_EQ(error.value("type", ""), c.type) << c.frame;
        EXPECT_FALSE(error.value("error", "").empty()) << c.frame;
    }
    ASSERT_TRUE(client->SendBinary("\x01\x02"));
    EXPECT_EQ(client->WaitFor("error").value("type", ""), "BADREQUEST");
    client->Send("Ping", 3);
    EXPECT_EQ(client->WaitFor("Pong"), 3);

    // Signed in, a room task with a payload of the wrong kind.
    auto signedIn = SignIn("caio@example.com", "Caio");
    for (const char* frame : {"{\"EnterRoom\": 1}", "{\"EnterRoom\": {\"categoryId\": \"1\"}}",
                              "{\"SendInvites\": {\"listIds\": \"x\"}}"}) {
        ASSERT_TRUE(signedIn->SendText(frame));
        const Json error = signedIn->WaitFor("error");
        EXPECT_TRUE(error.is_object()) << frame;
    }
    Sync(*signedIn);
}

// One socket flooding the server is refused, then closed; another socket
// is answered at once meanwhile. The frame window is on the server's clock,
// which the test holds still.
TEST_F(SocketChannelTest, FloodsAreRefusedWhileOthersStayFast) {
    auto calm = SignIn("calmo@example.com", "Calmo");
    auto flood = Connect();
    const int limit = settings.socketMessagesPerSecond;
    for (int i = 0; i < 4 * limit && flood->SendText("{\"Ping\": 1}"); ++i) {
    }
    calm->Send("Ping", 42);
    EXPECT_EQ(calm->WaitFor("Pong"), 42);

    int pongs = 0, refusals = 0;
    while (auto frame = flood->Next()) {
        if (frame->contains("Pong")) ++pongs;
        if (frame->contains("error") && (*frame)["error"].value("type", "") == "TOOMANYREQUESTS") {
            ++refusals;
        }
    }
    EXPECT_EQ(pongs, limit);
    EXPECT_EQ(refusals, 2 * limit);
    EXPECT_EQ(flood->CloseCode(), 1008);

    // A frame over the size limit closes its socket (1009).
    auto huge = Connect();
    huge->SendText("{\"Ping\": \"" + std::string(std::size_t(settings.socketMaxFrameBytes), 'x') +
                   "\"}");
    EXPECT_EQ(huge->WaitClosed(), 1009);
    calm->Send("Ping", 43);
    EXPECT_EQ(calm->WaitFor("Pong"), 43);
}

TEST_F(SocketChannelTest, SocketsPerAddressAreCapped) {
    settings.socketsPerAddress = 3;
    Restart();
    std::vector<std::unique_ptr<TestSocketClient>> open;
    for (int i = 0; i < 3; ++i) open.push_back(Connect());
    auto extra = Connect();
    EXPECT_EQ(extra->WaitClosed(), 1013);
    for (auto& client : open) Sync(*client);
    // A closed one frees its place, once the server has seen it go.
    open.back()->Kill();
    for (int i = 0; i < 10000 && server_->Matches().sockets > 2; ++i) {
    }
    ASSERT_EQ(server_->Matches().sockets, 2u);
    auto again = Connect();
    Sync(*again);
}

TEST_F(SocketChannelTest, SilentSocketsAreClosedAfterTheIdleTimeout) {
    auto talking = Connect();
    auto silent = Connect();
    Sync(*silent);
    AdvanceClock(settings.socketIdleTimeoutSeconds * 1000LL - 1000);
    Sync(*talking);
    Step(2000);
    EXPECT_EQ(silent->WaitClosed(), 1001);
    Sync(*talking);
}

}  // namespace
}  // namespace server_test
