/*
 * Runs the static HTTP client against a real server on loopback and checks what each side saw. A
 * test builds a request with Get or Post, hands it to Send with a callback, usually one from
 * Outcome, then pumps Update until the callback has run. Route picks the server's reply from the
 * path, and held replies let a test decide when an exchange may finish. Requests with a line break
 * in a header fail without network traffic, which makes them ready at a known Update. The client's
 * state is shared by the whole process, so the fixture resets it around each test.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "tests/engine/net/HttpPump.h"
#include "tests/engine/net/TestHttpServer.h"

namespace engine {
namespace {

using vorn::test::CannedResponse;
using vorn::test::PumpHttpUntil;
using vorn::test::ReceivedRequest;
using vorn::test::TestHttpServer;

// gzip member of "hello, gzip".
const unsigned char kGzipHello[] = {
    0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0xd7,
    0x51, 0x48, 0xaf, 0xca, 0x2c, 0x00, 0x00, 0x4a, 0x9b, 0xb1, 0x5c, 0x0b, 0x00, 0x00, 0x00};

// /echo answers with the method and the body it got; /status/N with status N;
// /hold/K waits for Release(K); /redirect points at /echo; /gzip sends a
// gzip-encoded body.
CannedResponse Route(const ReceivedRequest& request) {
    const std::string& target = request.target;
    if (target == "/echo") {
        return {200,
                {{"X-Reply", "yes"}, {"Content-Type", "text/plain"}},
                request.method + "\n" + request.body,
                ""};
    }
    if (target.starts_with("/status/")) {
        // "/status/" is 8 characters long, so "/status/404" leaves "404", used both as the status
        // and as the X-Status header. The rest of the path must be a number, because std::stoi
        // throws otherwise.
        return {std::stoi(target.substr(8)), {{"X-Status", target.substr(8)}}, "status body", ""};
    }
    // "/hold/" is 6 characters, so "/hold/b" answers "held b" and waits under the key "b".
    if (target.starts_with("/hold/"))
        return {200, {}, "held " + target.substr(6), target.substr(6)};
    if (target == "/redirect") return {302, {{"Location", "/echo"}}, "", ""};
    if (target == "/gzip") {
        return {200,
                {{"Content-Encoding", "gzip"}},
                std::string(reinterpret_cast<const char*>(kGzipHello), sizeof kGzipHello),
                ""};
    }
    return {404, {}, "not found", ""};
}

// Records every delivery of one exchange.
struct Outcome {
    // A count instead of a flag, so that a second delivery of the same exchange shows up.
    int calls = 0;
    HttpResponse response;

    // The returned lambda holds a pointer to this object, so an Outcome must stay where it is for
    // as long as its exchange can still deliver.
    HttpClient::Callback Callback() {
        return [this](const HttpResponse& r) {
            ++calls;
            response = r;
        };
    }
    bool Done() const { return calls > 0; }
};

class HttpClientTest : public ::testing::Test {
  protected:
    // Exchanges left in the static client would otherwise carry over into the next test and
    // disturb its ActiveCount.
    void SetUp() override {
        HttpClient::Reset();
        Log::SetEcho(false);
    }
    // Runs before the fixture's members are destroyed, so the client lets go of its exchanges
    // while the server still exists.
    void TearDown() override {
        HttpClient::Reset();
        Log::Reset();
    }

    HttpRequest Get(const std::string& path) const {
        HttpRequest request;
        request.url = server.Url(path);
        return request;
    }
    HttpRequest Post(const std::string& path, std::string body) const {
        HttpRequest request = Get(path);
        request.method = HttpMethod::Post;
        request.body = std::move(body);
        return request;
    }
    // Sends a plain GET and waits for it: anything still pending in the client
    // has then had many chances to be (wrongly) delivered.
    void RoundTrip() {
        Outcome probe;
        HttpClient::Send(Get("/echo"), probe.Callback());
        ASSERT_TRUE(PumpHttpUntil([&] { return probe.Done(); }));
    }

    TestHttpServer server{Route};
};

// Setting "x-first" changes the value of the earlier "X-First" but keeps its place, so on the wire
// it must still come before X-Second.
TEST_F(HttpClientTest, PostSendsOrderedHeadersAndBodyAsGiven) {
    HttpRequest request = Post("/echo", "{\"nome\":\"Ação ✓\"}");
    request.headers.Set("X-First", "1");
    request.headers.Set("X-Second", "2");
    request.headers.Set("x-first", "one");
    request.headers.Set("X-Empty", "");
    Outcome outcome;
    HttpClient::Send(request, outcome.Callback());
    ASSERT_TRUE(PumpHttpUntil([&] { return outcome.Done(); }));

    EXPECT_EQ(outcome.response.status, 200);
    EXPECT_FALSE(outcome.response.IsError());
    EXPECT_EQ(outcome.response.body, "POST\n{\"nome\":\"Ação ✓\"}");
    ASSERT_EQ(server.ReceivedCount(), 1u);
    const ReceivedRequest seen = server.Received()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, request.body);
    // Content-Length counts bytes, not characters. The accented letters and the tick take several
    // bytes each in UTF-8, so a character count would cut the body short.
    EXPECT_EQ(seen.Header("Content-Length"), std::to_string(request.body.size()));
    EXPECT_EQ(seen.Header("X-First"), "one");
    ASSERT_GE(seen.HeaderIndex("X-First"), 0);
    EXPECT_LT(seen.HeaderIndex("X-First"), seen.HeaderIndex("X-Second"));
    EXPECT_TRUE(seen.HasHeader("X-Empty"));
    EXPECT_EQ(seen.Header("X-Empty"), "");
    // With an Expect header the sender may pause for an interim reply before it sends the body.
    EXPECT_FALSE(seen.HasHeader("Expect"));
    // Looking a header up by name cannot reveal a duplicate, so the raw fields are counted
    // instead.
    int firsts = 0;
    for (const auto& [name, value] : seen.headers)
        firsts += HttpHeaders::NamesEqual(name, "X-First");
    EXPECT_EQ(firsts, 1);
}

TEST_F(HttpClientTest, ChunkedPostArrivesWhole) {
    // The "end" marker after 100000 equal bytes makes a lost or misplaced tail visible.
    HttpRequest request = Post("/echo", std::string(100000, 'x') + "end");
    request.chunked = true;
    Outcome outcome;
    HttpClient::Send(request, outcome.Callback());
    ASSERT_TRUE(PumpHttpUntil([&] { return outcome.Done(); }));

    EXPECT_EQ(outcome.response.status, 200);
    const ReceivedRequest seen = server.Received().at(0);
    EXPECT_EQ(seen.Header("Transfer-Encoding"), "chunked");
    // Chunked framing marks its own end, and HTTP does not allow a Content-Length beside it.
    EXPECT_FALSE(seen.HasHeader("Content-Length"));
    EXPECT_EQ(seen.body, request.body);
}

TEST_F(HttpClientTest, GetReportsStatusHeadersAndBody) {
    Outcome outcome;
    HttpClient::Send(Get("/echo"), outcome.Callback());
    ASSERT_TRUE(PumpHttpUntil([&] { return outcome.Done(); }));

    EXPECT_EQ(server.Received().at(0).method, "GET");
    EXPECT_EQ(outcome.response.status, 200);
    EXPECT_EQ(outcome.response.body, "GET\n");
    EXPECT_EQ(outcome.response.headers.Get("x-reply"), "yes");
    EXPECT_EQ(outcome.response.headers.Get("CONTENT-TYPE"), "text/plain");
    EXPECT_TRUE(outcome.response.errorText.empty());
}

TEST_F(HttpClientTest, StatusDecidesHttpError) {
    struct Case {
        int status;
        bool httpError;
    };
    // 399 and 400 sit on either side of the border where a status becomes an HTTP error.
    for (const Case c : {Case{201, false}, Case{399, false}, Case{400, true}, Case{404, true},
                         Case{500, true}, Case{503, true}}) {
        SCOPED_TRACE(c.status);
        Outcome outcome;
        HttpClient::Send(Get("/status/" + std::to_string(c.status)), outcome.Callback());
        ASSERT_TRUE(PumpHttpUntil([&] { return outcome.Done(); }));
        const HttpResponse& r = outcome.response;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.IsHttpError(), c.httpError);
        // An HTTP error is still a complete answer: networkError stays false, and the body and
        // headers are delivered as for a success.
        EXPECT_FALSE(r.networkError);
        EXPECT_EQ(r.body, "status body");
        EXPECT_EQ(r.headers.Get("X-Status"), std::to_string(c.status));
        if (c.httpError) {
            EXPECT_NE(r.errorText.find(std::to_string(c.status)), std::string::npos) << r.errorText;
        } else {
            EXPECT_EQ(r.errorText, "");
        }
    }
}

TEST_F(HttpClientTest, FollowsRedirectsAndReportsTheLastResponse) {
    Outcome outcome;
    HttpClient::Send(Get("/redirect"), outcome.Callback());
    ASSERT_TRUE(PumpHttpUntil([&] { return outcome.Done(); }));

    EXPECT_EQ(outcome.response.status, 200);
    EXPECT_EQ(outcome.response.body, "GET\n");
    EXPECT_EQ(outcome.response.headers.Get("X-Reply"), "yes");
    // Location belongs to the 302. Finding it here would mean that headers of an earlier hop had
    // been mixed into the final response.
    EXPECT_FALSE(outcome.response.headers.Has("Location"));
    ASSERT_EQ(server.ReceivedCount(), 2u);
    EXPECT_EQ(server.Received()[1].target, "/echo");
}

TEST_F(HttpClientTest, AcceptsAndExpandsGzipContent) {
    Outcome outcome;
    HttpClient::Send(Get("/gzip"), outcome.Callback());
    ASSERT_TRUE(PumpHttpUntil([&] { return outcome.Done(); }));

    // The server sends 31 compressed bytes; the callback must get the 11 expanded characters.
    EXPECT_EQ(outcome.response.body, "hello, gzip");
    const std::string accepted = server.Received().at(0).Header("Accept-Encoding");
    EXPECT_NE(accepted.find("gzip"), std::string::npos) << accepted;
    EXPECT_NE(accepted.find("deflate"), std::string::npos) << accepted;
}

// Each RoundTrip waits for its answer before the next begins, so the first connection is idle
// again and can be reused. Three requests over one connection prove it.
TEST_F(HttpClientTest, SequentialExchangesReuseOneConnection) {
    RoundTrip();
    RoundTrip();
    RoundTrip();
    EXPECT_EQ(server.ReceivedCount(), 3u);
    EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST_F(HttpClientTest, ExchangesInFlightCompleteIndependently) {
    Outcome a, b, c;
    HttpClient::Send(Get("/hold/a"), a.Callback());
    HttpClient::Send(Get("/hold/b"), b.Callback());
    HttpClient::Send(Post("/echo", "c"), c.Callback());
    // Exchanges count as active from Send on, before any Update has run.
    EXPECT_EQ(HttpClient::ActiveCount(), 3u);

    // Waiting for all three requests to arrive matters: a and b are then unfinished because the
    // server holds them, not because they were never sent.
    ASSERT_TRUE(PumpHttpUntil([&] { return c.Done() && server.ReceivedCount() == 3; }));
    EXPECT_EQ(c.response.body, "POST\nc");
    EXPECT_FALSE(a.Done());
    EXPECT_FALSE(b.Done());

    // Released in the opposite order to sending, so completion cannot depend on the order of the
    // Send calls.
    server.Release("b");
    ASSERT_TRUE(PumpHttpUntil([&] { return b.Done(); }));
    EXPECT_EQ(b.response.body, "held b");
    EXPECT_FALSE(a.Done());

    server.Release("a");
    ASSERT_TRUE(PumpHttpUntil([&] { return a.Done(); }));
    EXPECT_EQ(a.response.body, "held a");
    EXPECT_EQ(a.calls + b.calls + c.calls, 3);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(HttpClientTest, TimeOutGivesOneNetworkError) {
    // No test code releases this key, so only the timeout can end the exchange.
    HttpRequest request = Get("/hold/never");
    request.timeoutSeconds = 0.2;
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    HttpClient::Send(request, outcome.Callback());
    ASSERT_TRUE(PumpHttpUntil([&] { return outcome.Done(); }));
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(outcome.response.networkError);
    EXPECT_TRUE(outcome.response.IsError());
    EXPECT_FALSE(outcome.response.errorText.empty());
    // The lower bound sits a little under the 0.2 s limit to allow for timer slack; the upper one
    // shows that the request's own limit ended the wait, well before the pump's 20 s bound.
    EXPECT_GE(elapsed, std::chrono::milliseconds(150));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    // Gives a second, wrong delivery time to appear before the calls are counted.
    RoundTrip();
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkError) {
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/";
    Outcome outcome;
    HttpClient::Send(request, outcome.Callback());
    ASSERT_TRUE(PumpHttpUntil([&] { return outcome.Done(); }));

    EXPECT_TRUE(outcome.response.networkError);
    // No HTTP response ever arrived, so there is no status to report and it stays 0.
    EXPECT_EQ(outcome.response.status, 0);
    EXPECT_FALSE(outcome.response.errorText.empty());
    EXPECT_EQ(outcome.calls, 1);
}

// Requests that must never reach a socket: they still complete through the
// callback, as network errors, and only from Update().
TEST_F(HttpClientTest, UnsafeRequestsFailWithoutBeingSent) {
    struct Case {
        const char* what;
        std::string url;
        HttpHeader header;
    };
    const std::string echo = server.Url("/echo");
    // The first five cases use a good address and vary only the header; the last two use a good
    // header and vary only the address, so each failure has a single cause. Written out as it
    // stands, the first value would end its line early and add X-Injected as a header of its own.
    const Case cases[] = {
        {"CRLF in a value", echo, {"X-Note", "a\r\nX-Injected: 1"}},
        {"LF in a value", echo, {"X-Note", "a\nb"}},
        {"space in a name", echo, {"X Note", "a"}},
        {"colon in a name", echo, {"X:Note", "a"}},
        {"empty name", echo, {"", "a"}},
        {"file address", "file:///etc/hostname", {"X-Note", "a"}},
        {"ftp address", "ftp://127.0.0.1/", {"X-Note", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpRequest request = Post("/echo", "body");
        request.url = c.url;
        request.headers.Set(c.header.name, c.header.value);
        Outcome outcome;
        HttpClient::Send(request, outcome.Callback());
        // Even a request refused at once must not call back from inside Send, where the caller may
        // not yet have stored the id.
        EXPECT_FALSE(outcome.Done());
        ASSERT_TRUE(PumpHttpUntil([&] { return outcome.Done(); }));
        EXPECT_TRUE(outcome.response.networkError);
        EXPECT_FALSE(outcome.response.errorText.empty());
    }
    // Checked after all cases, so one request slipping through in any of them fails the test.
    EXPECT_EQ(server.ReceivedCount(), 0u);
}

TEST_F(HttpClientTest, CancelledExchangeNeverCallsBack) {
    Outcome outcome;
    const HttpRequestId id = HttpClient::Send(Get("/hold/c"), outcome.Callback());
    // Once the server has the request, Cancel acts on an exchange truly under way rather than on
    // one still waiting to start.
    ASSERT_TRUE(PumpHttpUntil([&] { return server.ReceivedCount() == 1; }));
    EXPECT_TRUE(HttpClient::IsActive(id));

    EXPECT_TRUE(HttpClient::Cancel(id));
    EXPECT_FALSE(HttpClient::IsActive(id));
    // The id was already given up by the first call, so cancelling again reports false.
    EXPECT_FALSE(HttpClient::Cancel(id));
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    // Lets the server answer the cancelled request, then keeps the client running long enough for
    // that answer to be delivered by mistake.
    server.Release("c");
    RoundTrip();
    EXPECT_EQ(outcome.calls, 0);
}

TEST_F(HttpClientTest, CallbackMayCancelAnExchangeFinishedInTheSameUpdate) {
    // Both fail before reaching the network, so both are due in the same Update.
    HttpRequest bad = Get("/echo");
    bad.headers.Set("X-Bad", "\r\n");
    Outcome second;
    // Declared before the first Send because its callback captures it by reference. The real id is
    // filled in by the second Send, in time because callbacks wait for Update.
    HttpRequestId secondId = 0;
    int firstCalls = 0;
    HttpClient::Send(bad, [&](const HttpResponse&) {
        ++firstCalls;
        // True here means that an exchange which has finished but not yet been delivered still
        // counts as cancellable.
        EXPECT_TRUE(HttpClient::Cancel(secondId));
    });
    secondId = HttpClient::Send(bad, second.Callback());

    HttpClient::Update();
    EXPECT_EQ(firstCalls, 1);
    RoundTrip();
    EXPECT_EQ(second.calls, 0);
}

TEST_F(HttpClientTest, CallbackMayStartAnotherExchange) {
    Outcome second;
    int firstCalls = 0;
    HttpClient::Send(Get("/echo"), [&](const HttpResponse&) {
        ++firstCalls;
        // Sending from a callback adds to the client's exchanges while Update is delivering, so
        // that delivery must tolerate the change.
        HttpClient::Send(Post("/echo", "again"), second.Callback());
        // Nested updates are ignored rather than delivering from inside a callback.
        HttpClient::Update();
        EXPECT_FALSE(second.Done());
    });
    ASSERT_TRUE(PumpHttpUntil([&] { return second.Done(); }));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.response.body, "POST\nagain");
}

TEST_F(HttpClientTest, ExchangeStartedInACallbackWaitsForTheNextUpdate) {
    HttpRequest bad = Get("/echo");
    bad.headers.Set("X-Bad", "\n");
    Outcome second;
    // The inner request also fails without the network, so it could be delivered at once. Holding
    // it for the next Update keeps a callback that resends on failure from trapping a single
    // Update in an endless loop.
    HttpClient::Send(bad, [&](const HttpResponse&) { HttpClient::Send(bad, second.Callback()); });
    HttpClient::Update();
    EXPECT_FALSE(second.Done());
    HttpClient::Update();
    EXPECT_EQ(second.calls, 1);
}

// An owner that keeps itself alive while its exchange runs and lets go in the
// callback, as a fire-and-forget request object does.
struct SelfOwned {
    // Points back at its own object. This cycle is what keeps the owner alive, and resetting it is
    // the only way the object gets freed.
    std::shared_ptr<SelfOwned> self;
    HttpRequestId id = 0;
    bool* destroyed = nullptr;
    std::string seen;
    ~SelfOwned() {
        HttpClient::Cancel(id);  // too late to matter: must be a harmless no-op
        *destroyed = true;
    }
};

TEST_F(HttpClientTest, CallbackMayDestroyTheLastReferenceToItsOwner) {
    bool destroyed = false;
    std::string seenAfterRelease;
    {
        auto owner = std::make_shared<SelfOwned>();
        owner->self = owner;
        owner->destroyed = &destroyed;
        // The callback captures a weak pointer, so the closure itself does not keep the owner
        // alive and `self` alone decides its lifetime.
        std::weak_ptr<SelfOwned> weak = owner;
        owner->id =
            HttpClient::Send(Get("/echo"), [weak, &seenAfterRelease](const HttpResponse& r) {
                // Holds the owner until the lambda returns, so reading `seen` after `self` is
                // reset is still valid. When this pointer goes, the destructor runs inside the
                // callback and calls Cancel on the very exchange being delivered.
                std::shared_ptr<SelfOwned> me = weak.lock();
                ASSERT_TRUE(me);
                me->seen = r.body;
                me->self.reset();
                seenAfterRelease = me->seen;
            });
    }
    // The local pointer is gone by now, so survival here rests on `self`.
    EXPECT_FALSE(destroyed);
    ASSERT_TRUE(PumpHttpUntil([&] { return destroyed; }));
    EXPECT_EQ(seenAfterRelease, "GET\n");
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(HttpClientTest, CallbackOwningItsStateIsReleasedAfterDelivery) {
    auto state = std::make_shared<int>(0);
    std::weak_ptr<int> weak = state;
    HttpClient::Send(Get("/echo"), [state](const HttpResponse&) { ++*state; });
    // Drops the test's own reference. From here the captured copy keeps the value alive, so `weak`
    // expires only once the client has destroyed the callback.
    state.reset();
    ASSERT_TRUE(PumpHttpUntil([&] { return weak.expired(); }));
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(HttpClientTest, ThrowingCallbackIsLoggedAndOthersStillRun) {
    std::vector<std::string> errors;
    Log::SetListener([&](LogLevel level, const std::string& message, const std::string&) {
        if (level == LogLevel::Error) errors.push_back(message);
    });
    HttpRequest bad = Get("/echo");
    bad.headers.Set("X-Bad", "\r");
    Outcome second;
    HttpClient::Send(bad, [](const HttpResponse&) { throw std::runtime_error("boom"); });
    // Due in the same Update as the throwing one, so it runs only if the exception is caught
    // around each callback and not around the whole pass.
    HttpClient::Send(bad, second.Callback());
    HttpClient::Update();

    EXPECT_EQ(second.calls, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(HttpClientTest, ResetDropsExchangesWithoutCallbacks) {
    Outcome held, failed;
    // Reset has to drop two kinds of exchange: this one waiting on the server, and one below that
    // has already failed but is not yet delivered.
    HttpClient::Send(Get("/hold/r"), held.Callback());
    ASSERT_TRUE(PumpHttpUntil([&] { return server.ReceivedCount() == 1; }));
    HttpRequest bad = Get("/echo");
    bad.headers.Set("X-Bad", "\n");
    const HttpRequestId failedId = HttpClient::Send(bad, failed.Callback());

    HttpClient::Reset();
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    server.Release("r");
    Outcome next;
    const HttpRequestId nextId = HttpClient::Send(Get("/echo"), next.Callback());
    // Ids are not handed out again after Reset, so an id kept from before cannot cancel a newer
    // exchange.
    EXPECT_NE(nextId, failedId);
    ASSERT_TRUE(PumpHttpUntil([&] { return next.Done(); }));
    EXPECT_EQ(held.calls + failed.calls, 0);
}

}  // namespace
}  // namespace engine
