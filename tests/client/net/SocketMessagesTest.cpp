// What the channel does with the server's frames: dispatch in text order,
// "Pong" frames that dispatch nothing, tasks nobody handles, frames that are
// not JSON objects, handlers that fail, and the channel's own tasks.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "client/core/Msg.h"
#include "client/data/JSON.h"
#include "tests/client/net/SocketChannelFixture.h"

namespace vorn::test {
namespace {

// Feeds server frames to a signed-in main channel and checks which handlers run, in what order,
// and what is logged. Handlers for three tasks are registered before the sign-in and write to one
// shared list, so the order across tasks can be compared. A frame given to the fake socket reaches
// the channel at the next engine frame, through the fixture's Input hook.
class SocketMessagesTest : public SocketChannelTest {
  protected:
    void SetUp() override {
        SocketChannelTest::SetUp();
        for (const char* task : {"A", "B", "C"}) {
            // Captures the task pointer by value; it points to a string literal, so it stays valid
            // after the loop ends.
            channel->On(task, [this, task](JSON payload) {
                handled.push_back(std::string(task) + "=" + payload.ToString());
            });
        }
        SignIn();
    }
    void Receive(const std::string& text) {
        Socket()->Receive(text);
        Frame(kFrame);
    }

    // Receive does not empty it, so a check sees everything handled since the test began.
    std::vector<std::string> handled;
};

TEST_F(SocketMessagesTest, KeysAreDispatchedInTheOrderOfTheText) {
    // B comes before A in the text, so sorted keys would fail here.
    Receive(R"({"B":{"x":1},"A":2,"C":"três"})");
    // Payloads reach the handlers as JSON values (written back with the
    // writer's \u escapes).
    EXPECT_EQ(handled, (std::vector<std::string>{R"(B={"x":1})", "A=2", R"(C="tr\u00eas")"}));
}

TEST_F(SocketMessagesTest, TwoFramesInOneFrameAreHandledInTheirOrder) {
    Socket()->Receive(R"({"C":1})");
    Socket()->Receive(R"({"A":2})");
    // One engine frame delivers both waiting messages.
    Frame(kFrame);
    EXPECT_EQ(handled, (std::vector<std::string>{"C=1", "A=2"}));
}

TEST_F(SocketMessagesTest, APongFrameDispatchesNoneOfItsKeys) {
    // The key's presence decides, not its value (1, null or 0) or its place: an A written before
    // "Pong" is not run either.
    for (const char* text : {R"({"Pong":1})", R"({"A":1,"Pong":null})", R"({"Pong":0,"B":2})"}) {
        SCOPED_TRACE(text);
        Receive(text);
        EXPECT_TRUE(handled.empty());
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(SocketMessagesTest, ALaterHandlerReplacesTheFirst) {
    channel->On("A", [this](JSON) { handled.push_back("novo"); });
    Receive(R"({"A":1})");
    // A single entry shows that the second registration replaces the first instead of adding to
    // it.
    EXPECT_EQ(handled, std::vector<std::string>{"novo"});
}

TEST_F(SocketMessagesTest, ATaskWithoutAHandlerIsLoggedAndTheOthersStillRun) {
    Receive(R"({"A":1,"Desconhecida":{"k":2},"B":3})");
    // B follows the unknown task in the text, so the dispatch goes on after the error is logged.
    EXPECT_EQ(handled, (std::vector<std::string>{"A=1", "B=3"}));
    EXPECT_EQ(
        Count(errors, R"(SocketServer[MainC]: There is no reciever for (Desconhecida){"k":2})"), 1);
}

TEST_F(SocketMessagesTest, BadFramesAndFailingHandlersAreLoggedAndTheChannelStaysUp) {
    channel->On("Falha", [](JSON) { throw std::runtime_error("quebrou"); });
    struct Case {
        const char* text;
        const char* logged;
    };
    // Text that is not JSON, then valid JSON that is no object, then a handler that throws. The
    // last also logs the exception's text, and its A never runs because the failing task comes
    // first.
    const Case cases[] = {
        {"isto não é JSON", "OnMessage CatchError :"},
        {"[1,2]", "OnMessage CatchError :"},
        {"\"A\"", "OnMessage CatchError :"},
        {R"({"Falha":1,"A":9})", "OnMessage CatchError :quebrou"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, since the first three log the same text and each must log it
        // once.
        errors.clear();
        Receive(c.text);
        EXPECT_EQ(Count(errors, c.logged), 1);
        EXPECT_EQ(channel->connectionStatus(), SocketStatus::CONNECTED);
    }
    // A failing handler stops the rest of its frame only.
    EXPECT_TRUE(handled.empty());
    // The same channel still dispatches after four failed frames, without a new sign-in.
    Receive(R"({"A":1})");
    EXPECT_EQ(handled, std::vector<std::string>{"A=1"});
}

TEST_F(SocketMessagesTest, AServerErrorIsLogged) {
    Receive(R"({"error":{"code":"ROOMFULL"}})");
    EXPECT_EQ(Count(errors, R"( SocketServer[MainC] ERROR:{"code":"ROOMFULL"})"), 1);
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::CONNECTED);
}

TEST_F(SocketMessagesTest, ServerLogoutEndsTheSessionAndShowsItsText) {
    struct Case {
        const char* frame;
        const char* logged;
        bool alert;
    };
    // The alert needs a text: an empty string or null ends the session just the same but opens
    // nothing.
    const Case cases[] = {
        {R"({"Logout":"Sua conta foi acessada em outro aparelho"})",
         "Logout:Sua conta foi acessada em outro aparelho", true},
        {R"({"Logout":""})", "Logout:", false},
        {R"({"Logout":null})", "Logout:null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // A logout clears the token and ends the connection, so each case needs a new sign-in.
        TearDown();
        SetUp();
        Receive(c.frame);
        EXPECT_EQ(Count(infos, c.logged), 1);
        EXPECT_TRUE(Server::token().empty());
        EXPECT_FALSE(channel->tryReconnect());
        EXPECT_EQ(Msg::IsOpen(), c.alert);
        if (c.alert) {
            EXPECT_EQ(Msg::GetTitle(), "");
            EXPECT_EQ(Msg::GetText(), "Sua conta foi acessada em outro aparelho");
        }
        // The socket's close ends the connection, and nothing reconnects.
        EXPECT_TRUE(Socket()->IsClosed());
        // Eleven seconds cover two ticks of the 5-second reconnect timer, and still just one
        // socket has been made.
        Run(11);
        EXPECT_EQ(channel->connectionStatus(), SocketStatus::OFF);
        EXPECT_EQ(SocketsMade(), 1u);
    }
}

}  // namespace
}  // namespace vorn::test
