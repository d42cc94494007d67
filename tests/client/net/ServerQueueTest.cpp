// The API call queue: order, one call at a time, what goes on the wire, and
// the refusals that happen before anything is sent.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "client/core/Msg.h"
#include "client/net/Request.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Device.h"
#include "tests/client/net/ServerTestFixture.h"
#include "tests/engine/net/TestHttpServer.h"

namespace vorn::test {
namespace {

using ServerQueueTest = ServerTestFixture;

// Well-formed fields for an address that none of these tests registers. Sent to the server they
// earn UNKNOWNEMAIL, and before the address check they serve as a login that must be refused
// without being sent.
JSON WrongLogin() {
    return JSON::Rec(
        {{"login", "ninguem@example.com"}, {"password", "segredo1"}, {"deviceId", "d"}});
}

// Each case makes two calls in the same frame and reads the queue three times: right after the
// calls, inside the first handler, and once both have ended. Running it after a success and after
// a failure shows that either ending lets the next call start.
TEST_F(ServerQueueTest, CallsOfOneFrameReachTheServerInOrderOneAtATime) {
    InitAgainstServer();
    // The first call succeeds (a new account) or fails (an unknown e-mail).
    struct Case {
        const char* name;
        const char* function;
        JSON fields;
        std::string first;
    } cases[] = {
        {"after a success", Fn::register_,
         JSON::Rec({{"email", "novo@example.com"},
                    {"name", "Bia"},
                    {"password", "segredo1"},
                    {"agree_terms_conditions", 1},
                    {"deviceId", "d"}}),
         "first:ok"},
        {"after a failure", Fn::login, WrongLogin(), "first:UNKNOWNEMAIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> order;
        // The checks below want 0 and 1, so 99 fails them if the first handler never ran and left
        // these untouched.
        std::size_t inFlightDuringFirst = 99;
        std::size_t queuedDuringFirst = 99;
        // The same lambda is passed as success and as error handler, so it has to tell the two
        // apart itself: an error record carries "type", and anything without that field is written
        // down as "ok".
        auto first = [&](JSON answer) {
            order.push_back("first:" + (answer.HasKey("type") ? answer["type"].Str() : "ok"));
            // Read inside the handler on purpose. At that moment the first transfer is over and
            // the second has not begun, which can't be seen from outside once the frame has
            // finished.
            inFlightDuringFirst = engine::HttpClient::ActiveCount();
            queuedDuringFirst = Server::queuedRequests().size();
        };
        // The counter runs on from case to case, so its value is read here instead of being fixed.
        // If it stands at 0, this case uses 0 and 1 and the next one 2 and 3.
        const int numbered = Server::numRequests();
        Server::Call(c.function, c.fields, first, first);
        Server::Call("naoExiste", JSON::Null(), nullptr,
                     [&](JSON e) { order.push_back("second:" + e["type"].Str()); });

        // Both made in this frame: only the first is on the wire.
        EXPECT_EQ(engine::HttpClient::ActiveCount(), 1u);
        // The running call is not part of the queue, so two calls leave one entry. ASSERT stops
        // the test before front() is used on an empty queue.
        ASSERT_EQ(Server::queuedRequests().size(), 1u);
        EXPECT_EQ(Server::runningRequest()->requestNum, numbered);
        EXPECT_EQ(Server::queuedRequests().front()->requestNum, numbered + 1);
        EXPECT_EQ(Server::numRequests(), numbered + 2);

        // The handlers write to locals of this iteration, so both must have run before it ends.
        ASSERT_TRUE(Pump([&] { return order.size() == 2; }));
        EXPECT_EQ(order, (std::vector<std::string>{c.first, "second:UNKNOWNFUNCTION"}));
        // The second started only after the first's handler had returned.
        EXPECT_EQ(inFlightDuringFirst, 0u);
        EXPECT_EQ(queuedDuringFirst, 1u);
        // Pump tests its condition right after a frame, so the frame that ran the last handler
        // must also have cleared the running call.
        EXPECT_EQ(Server::runningRequest(), nullptr);
    }
    // Only the second case calls login, and whole lines are compared, so the other calls don't add
    // to the count.
    EXPECT_EQ(CountClientLog("Call APP login"), 1);
}

// The expected order is A, B, C. If a call made in a handler started at once or jumped the queue,
// fnC would come before fnB.
TEST_F(ServerQueueTest, ACallMadeInAHandlerGoesBehindTheCallsAlreadyQueued) {
    InitAgainstServer();
    std::vector<std::string> order;
    // The server's refusal names the unknown function, so the error text alone shows which call
    // was answered.
    auto record = [&](JSON e) { order.push_back(e["error"].Str()); };
    Server::Call("fnA", JSON::Null(), nullptr, [&](JSON e) {
        record(e);
        Server::Call("fnC", JSON::Null(), nullptr, record);
        // Queued, not started: fnA is still the call in flight.
        EXPECT_EQ(Server::queuedRequests().size(), 2u);
    });
    Server::Call("fnB", JSON::Null(), nullptr, record);
    ASSERT_TRUE(Pump([&] { return order.size() == 3; }));
    EXPECT_EQ(order,
              (std::vector<std::string>{"Função desconhecida: fnA", "Função desconhecida: fnB",
                                        "Função desconhecida: fnC"}));
}

// No frame is pumped between a call and its checks, so each answer must arrive before Server::Call
// returns. The refused call also takes no number: numRequests stays at 0.
TEST_F(ServerQueueTest, CallsBeforeTheAddressCheckFailAtOnceAndAreNotQueued) {
    Server::SetToken("sessao");  // even signed in, this is no reason to go offline
    Outcome o;
    Server::Call(Fn::login, WrongLogin(), o.Call(), o.CallError());
    ASSERT_EQ(o.errors, 1);
    EXPECT_EQ(o.error["error"], "O servidor se encontra inacessível no momento");
    EXPECT_EQ(o.error["type"], "CONNECTION");
    // The record holds exactly "error" and "type", so an added field would fail here.
    EXPECT_EQ(o.error.Count(), 2u);
    EXPECT_TRUE(Server::queuedRequests().empty());
    EXPECT_EQ(Server::runningRequest(), nullptr);
    EXPECT_EQ(Server::numRequests(), 0);
    EXPECT_EQ(engine::HttpClient::ActiveCount(), 0u);
    EXPECT_FALSE(Server::offlineMode());
    EXPECT_EQ(CountClientLog("Call APP WITHOUT TRUST login"), 1);

    // Without an error handler nothing is shown: the default one is not used yet.
    Server::Call(Fn::login, WrongLogin());
    EXPECT_FALSE(Msg::IsOpen());

    // While the address check runs the answer is the same.
    Server::Init(nullptr);
    Outcome during;
    Server::Call(Fn::login, WrongLogin(), during.Call(), during.CallError());
    EXPECT_EQ(during.error["type"], "CONNECTION");
    EXPECT_EQ(Server::numRequests(), 0);
}

// The server's text is shown as it came, under an empty title. The test waits on the message box
// because there is no handler to report the end of the call.
TEST_F(ServerQueueTest, WithoutAnErrorHandlerTheErrorIsShown) {
    InitAgainstServer();
    Server::Call(Fn::login, WrongLogin());
    ASSERT_TRUE(Pump([] { return Msg::IsOpen(); }));
    EXPECT_EQ(Msg::GetTitle(), "");
    EXPECT_EQ(Msg::GetText(), "E-mail não cadastrado.");
}

// Both calls use the same unknown function, but only the first handler throws. The log line joins
// the function name and the exception's text, and the second call being answered proves that the
// throw did not leave the queue stuck.
TEST_F(ServerQueueTest, HandlerFailuresAreLoggedAndTheQueueGoesOn) {
    InitAgainstServer();
    Outcome next;
    Server::Call("naoExiste", JSON::Null(), nullptr,
                 [](JSON) { throw std::runtime_error("falha no handler"); });
    Server::Call("naoExiste", JSON::Null(), next.Call(), next.CallError());
    ASSERT_TRUE(Pump([&] { return next.Handled() == 1; }));
    EXPECT_EQ(CountClientLog("Server.Call naoExiste failed: falha no handler"), 1);
}

// What a call puts on the wire, seen by a capturing server.
TEST_F(ServerQueueTest, EnvelopeAndHeadersInOrder) {
    TestHttpServer capture([](const ReceivedRequest&) {
        return CannedResponse{200, {}, "{\"ok\":1}", ""};
    });
    // Setting the address and the trust flag by hand takes the place of InitAgainstServer, as this
    // server has no redirect file to offer. Without the flag the calls would be refused before
    // sending.
    Server::SetServerURL(capture.Url(""));
    Server::SetCanTrustURL(true);
    const std::string version = engine::Device::GetAppVersion();

    struct Case {
        const char* name;
        std::string token;
        const char* function;
        JSON fields;
        JSON extras;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;  // in this order
    } cases[] = {
        {"no fields, signed out",
         "",
         "getQuizzes",
         JSON::Null(),
         JSON::Null(),
         R"({"getQuizzes":null})",
         {{"Content-Type", "application/json"}, {"_version", version}}},
        {"fields, signed in",
         "tok123",
         "enterQuiz",
         JSON::Rec({{"pin", "ABC123"}}),
         JSON::Null(),
         R"({"enterQuiz":{"pin":"ABC123"}})",
         {{"Content-Type", "application/json"}, {"_version", version}, {"_token", "tok123"}}},
        {"extra headers, one replacing the version in place",
         "tok123",
         "userProgress",
         JSON::Rec({{"progressList", JSON::List()}}),
         JSON::Rec({{"_deviceid", "dev-9"}, {"_version", 99}}),
         R"({"userProgress":{"progressList":[]}})",
         {{"Content-Type", "application/json"},
          {"_version", "99"},
          {"_token", "tok123"},
          {"_deviceid", "dev-9"}}},
    };
    // The capturing server keeps the requests of earlier cases, so the expected total grows 1, 2,
    // 3 and the newest one is at the back.
    std::size_t seenSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server::SetToken(c.token);
        Outcome o;
        Server::Call(c.function, c.fields, o.Call(), o.CallError(), c.extras);
        ASSERT_TRUE(Pump([&] { return o.Handled() == 1; }));
        EXPECT_EQ(o.value["ok"].AsInt(), 1);

        const std::vector<ReceivedRequest> received = capture.Received();
        ASSERT_EQ(received.size(), ++seenSoFar);
        const ReceivedRequest& seen = received.back();
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.target, "/app");
        EXPECT_EQ(seen.body, c.body);
        // Starting at -1 lets a header at index 0 pass. Only the relative order is checked:
        // indexes 1, 2 and 4 would pass, while 2 followed by 1 would fail.
        int last = -1;
        for (const auto& [name, value] : c.headers) {
            SCOPED_TRACE(name);
            EXPECT_EQ(seen.Header(name), value);
            EXPECT_GT(seen.HeaderIndex(name), last);
            last = seen.HeaderIndex(name);
            // Guards the replaced header: with _version 99 among the extras, the app's own version
            // must not be sent beside it.
            int copies = 0;
            for (const auto& header : seen.headers) copies += header.first == name;
            EXPECT_EQ(copies, 1);
        }
        // Signed out, the header must be absent altogether, not present with an empty value.
        EXPECT_EQ(seen.HasHeader("_token"), !c.token.empty());
    }
}

// Status 200 decides which handler runs, even when the body can't be parsed. Outcome.value starts
// as null too, so it is the count of calls that proves the success handler ran.
TEST_F(ServerQueueTest, AnUnreadableSuccessBodyReachesTheHandlerAsNull) {
    TestHttpServer capture([](const ReceivedRequest&) {
        return CannedResponse{200, {}, "isto não é JSON", ""};
    });
    Server::SetServerURL(capture.Url(""));
    Server::SetCanTrustURL(true);
    Outcome o;
    Server::Call("getQuizzes", JSON::Null(), o.Call(), o.CallError());
    ASSERT_TRUE(Pump([&] { return o.Handled() == 1; }));
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.value.IsNull());
}

TEST_F(ServerQueueTest, TheResultOfACallNoLongerRunningIsDropped) {
    // The function name is the key of the posted body, so searching for it tells the two calls
    // apart. The answer to "lento" is held back until Release is called with the same name.
    TestHttpServer capture([](const ReceivedRequest& r) {
        if (r.body.find("lento") != std::string::npos) {
            return CannedResponse{200, {}, "{\"n\":1}", "lento"};
        }
        return CannedResponse{200, {}, "{\"n\":2}", ""};
    });
    Server::SetServerURL(capture.Url(""));
    Server::SetCanTrustURL(true);
    Outcome slow;
    Outcome fast;
    Server::Call("lento", JSON::Null(), slow.Call(), slow.CallError());
    Server::Call("rapido", JSON::Null(), fast.Call(), fast.CallError());
    // Waits until the server has the first request. Its answer is still held, so the call is
    // certainly in flight when the next steps try to end it.
    ASSERT_TRUE(Pump([&] { return capture.ReceivedCount() == 1; }));

    // Another number leaves the running call alone.
    Server::EndCurrentRequest(7);
    ASSERT_NE(Server::runningRequest(), nullptr);
    EXPECT_EQ(Server::runningRequest()->requestNum, 0);
    EXPECT_EQ(capture.ReceivedCount(), 1u);

    // Ending it starts the next one; the late answer then goes nowhere.
    Server::EndCurrentRequest(0);
    ASSERT_TRUE(Pump([&] { return fast.Handled() == 1; }));
    EXPECT_EQ(fast.value["n"].AsInt(), 2);
    // Released only after the fast call has ended, so the late answer finds no call running at
    // all.
    capture.Release("lento");
    const std::string dropped = "Server: dropped the result of call #0, which is not running";
    // The log line marks the moment the late answer was processed. Checking slow.Handled() any
    // earlier would prove nothing.
    ASSERT_TRUE(Pump([&] { return CountClientLog(dropped) == 1; }));
    EXPECT_EQ(slow.Handled(), 0);
    EXPECT_EQ(Server::runningRequest(), nullptr);
}

}  // namespace
}  // namespace vorn::test
