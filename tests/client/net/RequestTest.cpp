/*
 * Checks the POST side of the client: how Request turns fields and headers into an HTTP exchange,
 * and how the answer comes back through one of two handlers. Most tests build a request around a
 * Delivery, send it, pump the HTTP client until the Delivery has been served, and then compare
 * what the server received with what was delivered. Timeout and chunking defaults are static state
 * shared by all requests, so a test that changes them puts them back. A round trip after the
 * pumping gives a wrong second delivery the time to show up.
 */
#include "client/net/Request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/client/net/RequestTestSupport.h"

namespace vorn::test {
namespace {

class RequestTest : public RequestTestBase {
  protected:
    // Builds a request without sending it, so a test can still inspect it or choose the timeout.
    // It is made as a shared pointer because Send refuses an object without a shared owner.
    std::shared_ptr<Request> Post(const std::string& path, Delivery& d, JSON fields = JSON::Null(),
                                  const JSON& headers = JSON::Null()) {
        return std::make_shared<Request>(server.Url(path), fields, d.Call(), d.CallError(),
                                         headers);
    }
};

// Header values of any JSON kind are sent as text: 17.5 becomes "17.5", true becomes "true", and 1
// shifted left by 40 becomes "1099511627776" without loss. A NULL node is not dropped but sent as
// a header with an empty value.
TEST_F(RequestTest, SendsJsonContentTypeThenHeaderMapInOrder) {
    const JSON headers = JSON::Rec({{"version", 17.5},
                                    {"token", "abc123"},
                                    {"count", 42},
                                    {"flag", true},
                                    {"empty", JSON()},
                                    {"X-Big", std::int64_t{1} << 40}});
    Delivery d;
    auto request = Post("/echo", d, JSON::Rec({{"pin", "ABC123"}}), headers);
    request->Send();
    ASSERT_TRUE(Pump(d));

    const ReceivedRequest seen = server.Received().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.Header("Content-Type"), "application/json");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"version", "17.5"}, {"token", "abc123"}, {"count", "42"},
        {"flag", "true"},    {"empty", ""},       {"X-Big", "1099511627776"}};
    // Starting from the index of Content-Type and moving on with each name proves that the map's
    // headers come after it and keep the order of the map.
    int last = seen.HeaderIndex("Content-Type");
    for (const auto& [name, value] : expected) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(seen.HasHeader(name));
        EXPECT_EQ(seen.Header(name), value);
        EXPECT_GT(seen.HeaderIndex(name), last);
        last = seen.HeaderIndex(name);
    }
}

// Header names match regardless of case, so "content-type" from the map takes the place of the
// built-in header and is not sent next to it.
TEST_F(RequestTest, HeaderMapMayReplaceTheContentType) {
    Delivery d;
    Post("/echo", d, JSON::Null(), JSON::Rec({{"content-type", "text/plain"}}))->Send();
    ASSERT_TRUE(Pump(d));
    const ReceivedRequest seen = server.Received().at(0);
    EXPECT_EQ(seen.Header("Content-Type"), "text/plain");
    int contentTypes = 0;
    for (const auto& [name, value] : seen.headers) {
        contentTypes += engine::HttpHeaders::NamesEqual(name, "Content-Type");
    }
    EXPECT_EQ(contentTypes, 1);
}

TEST_F(RequestTest, HeadersThatAreNotAMapAreIgnored) {
    Delivery d;
    Post("/echo", d, JSON::Null(), JSON::List({"token", "abc"}))->Send();
    ASSERT_TRUE(Pump(d));
    const ReceivedRequest seen = server.Received().at(0);
    EXPECT_FALSE(seen.HasHeader("token"));
    EXPECT_FALSE(seen.HasHeader("abc"));
}

TEST_F(RequestTest, BodyIsTheCachedTextOrBracesWhenNull) {
    struct Case {
        const char* what;
        JSON fields;
        std::string body;
    };
    const Case cases[] = {
        {"null reference", JSON::Null(), "{}"},
        {"NULL node", JSON(), "{}"},
        {"record", JSON::Rec({{"pin", "AB12CD"}, {"n", 3}}), "{\"pin\":\"AB12CD\",\"n\":3}"},
        {"parsed text kept verbatim", JSON::Parse("{ \"a\" : [1, 2] }"), "{ \"a\" : [1, 2] }"},
        {"accents as escapes", JSON::Rec({{"nome", "Ação"}}), "{\"nome\":\"A\\u00e7\\u00e3o\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Delivery d;
        Post("/echo", d, c.fields)->Send();
        ASSERT_TRUE(Pump(d));
        // The server keeps the requests of earlier cases too, so the last one belongs to this
        // case.
        EXPECT_EQ(server.Received().back().body, c.body);
        EXPECT_EQ(d.calls, 1);
        EXPECT_EQ(d.text, c.body);  // /echo answers with what it got
    }
}

TEST_F(RequestTest, StaticSendParsesTheResponse) {
    Delivery json, text;
    Request::Send(server.Url("/json"), JSON::Null(), json.CallJSON(), json.CallError());
    // The answer to this request is not JSON, which is still a success: the handler gets a NULL
    // node and not a null reference.
    Request::Send(server.Url("/text"), JSON::Rec({{"a", 1}}), text.CallJSON(), text.CallError());
    ASSERT_TRUE(PumpHttpUntil([&] { return json.Done() && text.Done(); }));

    EXPECT_EQ(json.calls, 1);
    EXPECT_EQ(json.value["n"].AsInt(), 5);
    EXPECT_TRUE(json.value["ok"].AsBool());
    EXPECT_EQ(text.calls, 1);
    EXPECT_FALSE(text.value.IsNullRef());
    EXPECT_TRUE(text.value.IsNull());
    const std::vector<ReceivedRequest> seen = server.Received();
    ASSERT_EQ(seen.size(), 2u);
    // The two requests are in flight together and may arrive in either order, so each body is
    // matched by its target and not by its place.
    for (const ReceivedRequest& r : seen) {
        EXPECT_EQ(r.body, r.target == "/json" ? "{}" : "{\"a\":1}");
    }
}

// An error body that is a JSON object reaches the handler as it is, with the server's own type,
// even when it first has to be expanded. For a list, HTML or no answer at all, the client builds
// an object of type "CONNECTION" itself.
TEST_F(RequestTest, FailuresReachCallErrorWithAnErrorObject) {
    struct Case {
        const char* what;
        std::string url;
        std::string type;
        std::string error;  // "" when only non-empty is required
    };
    const Case cases[] = {
        {"500 with a JSON object", server.Url("/error-json"), "SERVER", "Falhou"},
        {"500 with HTML", server.Url("/error-html"), "CONNECTION", ""},
        {"500 with a JSON list", server.Url("/error-list"), "CONNECTION", ""},
        {"404", server.Url("/missing"), "CONNECTION", ""},
        {"connection refused", RefusedUrl(), "CONNECTION", ""},
        {"compressed error object", server.Url("/comp-error"), "SESSION", "Sessão expirada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Delivery d;
        auto request = std::make_shared<Request>(c.url, JSON::Null(), d.Call(), d.CallError());
        request->Send();
        ASSERT_TRUE(Pump(d));
        EXPECT_EQ(d.calls, 0);
        // The checks below read the error object, which is filled only if the error handler ran,
        // so the test stops here otherwise.
        ASSERT_EQ(d.errors, 1);
        EXPECT_TRUE(request->completed);
        EXPECT_EQ(d.error["type"].Str(), c.type);
        if (c.error.empty()) {
            EXPECT_FALSE(d.error["error"].Str().empty());
        } else {
            EXPECT_EQ(d.error["error"].Str(), c.error);
        }
        if (c.type == "CONNECTION") {
            // Built here: exactly the two keys, "error" first.
            EXPECT_EQ(d.error.ToString(),
                      JSON::Rec({{"error", d.error["error"]}, {"type", "CONNECTION"}}).ToString());
        }
    }
}

TEST_F(RequestTest, HttpErrorWithoutJsonNamesTheStatus) {
    Delivery d;
    Post("/error-html", d)->Send();
    ASSERT_TRUE(Pump(d));
    EXPECT_NE(d.error["error"].Str().find("500"), std::string::npos) << d.error.ToString();
}

// Compressed content alone does not trigger expansion. Without the header the handler gets the
// compressed bytes unchanged, since the client does not guess from the body.
TEST_F(RequestTest, CompressedBodyIsExpandedOnlyWithTheHeader) {
    Delivery comp, plain;
    Post("/comp", comp)->Send();
    Post("/comp-plain", plain)->Send();
    ASSERT_TRUE(PumpHttpUntil([&] { return comp.Done() && plain.Done(); }));

    EXPECT_EQ(comp.calls, 1);
    EXPECT_EQ(comp.text, kCompressedText);
    EXPECT_EQ(plain.calls, 1);
    EXPECT_EQ(plain.text, CompressString(kCompressedText));
    EXPECT_NE(plain.text, kCompressedText);
}

// A body that claims to be compressed but cannot be expanded must end in the error handler, once,
// and leave a trace in the log. The text handler must not see the damaged bytes.
TEST_F(RequestTest, DamagedCompressedBodyIsOneConnectionError) {
    std::vector<std::string> logged;
    engine::Log::SetListener(
        [&](engine::LogLevel, const std::string& m, const std::string&) { logged.push_back(m); });
    Delivery d;
    Post("/comp-bad", d)->Send();
    ASSERT_TRUE(Pump(d));
    RoundTrip();

    EXPECT_EQ(d.calls, 0);
    EXPECT_EQ(d.errors, 1);
    EXPECT_EQ(d.error["type"].Str(), "CONNECTION");
    EXPECT_FALSE(logged.empty());
}

TEST_F(RequestTest, TimeOutGivesOneConnectionError) {
    Delivery d;
    auto request = Post("/hold/never", d);
    const auto start = std::chrono::steady_clock::now();
    request->Send(0.2);
    ASSERT_TRUE(Pump(d));
    // The bound lies 50 ms below the timeout of 0.2 seconds to allow for timer tolerance, yet it
    // still rules out a failure that came at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    RoundTrip();

    EXPECT_EQ(d.calls, 0);
    EXPECT_EQ(d.errors, 1);
    EXPECT_EQ(d.error["type"].Str(), "CONNECTION");
    EXPECT_FALSE(d.error["error"].Str().empty());
}

// A timeout of 0 or below selects the static default, so with a default of 3 a plain 0 gives 3
// seconds, while 1000 is used as given. The chunked flag has no argument in Send and comes from
// the static setting alone.
TEST_F(RequestTest, TimeOutAndChunkingComeFromSendAndTheStatics) {
    struct Case {
        const char* what;
        double timeoutDefault;
        bool chunked;
        double timeout;
        double expected;
    };
    const Case cases[] = {
        {"0 means the default", 10, false, 0, 10},
        {"the default may change", 3, true, 0, 3},
        {"negative means the default", 10, false, -1, 10},
        {"a positive value wins", 10, false, 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both statics have to be set before Send, which copies them into the exchange read below.
        Request::SetTimeoutDefault(c.timeoutDefault);
        Request::SetUseChunkedTransfer(c.chunked);
        Delivery d;
        auto request = Post("/echo", d, JSON::Rec({{"k", "v"}}));
        request->Send(c.timeout);
        EXPECT_DOUBLE_EQ(request->www.timeoutSeconds, c.expected);
        EXPECT_EQ(request->www.chunked, c.chunked);
        ASSERT_TRUE(Pump(d));
        const ReceivedRequest seen = server.Received().back();
        EXPECT_EQ(seen.body, "{\"k\":\"v\"}");
        EXPECT_EQ(seen.Header("Transfer-Encoding") == "chunked", c.chunked);
    }
    // The statics outlive this test, so the values of the last case would otherwise reach later
    // requests.
    Request::ResetDefaults();
    EXPECT_EQ(Request::timeoutDefault(), 10);
    EXPECT_FALSE(Request::useChunkedTransfer());

    Delivery d;
    auto staticSent = Request::Send(server.Url("/echo"), JSON::Null(), d.CallJSON(), d.CallError());
    Request::SetTimeoutDefault(99);  // the static sender does not use the default
    EXPECT_DOUBLE_EQ(staticSent->www.timeoutSeconds, 10);
    ASSERT_TRUE(Pump(d));
}

// An answer the server holds back must not delay the other exchanges or count as completed, so the
// quick success and the quick failure both arrive while the first is still open.
TEST_F(RequestTest, ExchangesInFlightEachGetOneHandler) {
    Delivery held, fast, failing;
    auto a = Post("/hold/a", held);
    auto b = Post("/json", fast);
    auto c = Post("/error-json", failing);
    a->Send();
    b->Send();
    c->Send();
    ASSERT_TRUE(PumpHttpUntil([&] { return fast.Done() && failing.Done(); }));
    EXPECT_FALSE(held.Done());
    EXPECT_FALSE(a->completed);

    server.Release("a");
    ASSERT_TRUE(Pump(held));
    RoundTrip();
    EXPECT_EQ(held.calls, 1);
    EXPECT_EQ(held.text, "held a");
    EXPECT_EQ(fast.calls, 1);
    EXPECT_EQ(failing.errors, 1);
    // Handled counts successes and errors together, so a total of 3 for three requests means that
    // none was served twice or by both handlers.
    EXPECT_EQ(held.Handled() + fast.Handled() + failing.Handled(), 3);
}

TEST_F(RequestTest, HandlerMayStartAnotherRequest) {
    Delivery second;
    int first = 0;
    auto request = std::make_shared<Request>(
        server.Url("/json"), JSON::Null(),
        [&](const std::string&) {
            ++first;
            // Runs while the first exchange is being delivered, so the client has to accept a new
            // request in the middle of its own delivery.
            Request::Send(server.Url("/echo"), JSON::Rec({{"next", 2}}), second.CallJSON(),
                          second.CallError());
        },
        nullptr);
    request->Send();
    request.reset();  // only the exchange keeps it alive now
    ASSERT_TRUE(Pump(second));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.value["next"].AsInt(), 2);
}

TEST_F(RequestTest, RequestLivesUntilDeliveredThenIsReleased) {
    Delivery d;
    // The returned shared pointer is a temporary that is gone after this statement. From here on
    // only the running exchange can keep the request alive, and it must let go once the answer has
    // been delivered.
    std::weak_ptr<Request> weak =
        Request::Send(server.Url("/json"), JSON::Null(), d.CallJSON(), d.CallError());
    EXPECT_FALSE(weak.expired());
    ASSERT_TRUE(Pump(d));
    EXPECT_TRUE(weak.expired());
}

TEST_F(RequestTest, SecondSendIsIgnored) {
    Delivery d;
    auto request = Post("/json", d);
    request->Send();
    request->Send();
    ASSERT_TRUE(Pump(d));
    RoundTrip();
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(server.Received().front().target, "/json");
    // A repeated send that went out would raise this to 3.
    EXPECT_EQ(server.Received().size(), 2u);  // the request and the round trip
}

// An exchange keeps its request alive through shared ownership, which an object on the stack
// cannot give. Send therefore logs one error and starts nothing, so no exchange is left that could
// outlive the object.
TEST_F(RequestTest, SendWithoutSharedOwnershipIsRefused) {
    std::vector<std::string> errors;
    engine::Log::SetListener([&](engine::LogLevel level, const std::string& m, const std::string&) {
        if (level == engine::LogLevel::Error) errors.push_back(m);
    });
    Delivery d;
    Request onStack(server.Url("/json"), JSON::Null(), d.Call(), d.CallError());
    onStack.Send();
    EXPECT_EQ(engine::HttpClient::ActiveCount(), 0u);
    EXPECT_EQ(errors.size(), 1u);
}

// Calls Complete directly, with no server and no Send, to control the order of the outcomes. The
// first one wins: the failure and the repeated success that follow are both dropped, so the text
// stays "first" and the error handler is not called.
TEST_F(RequestTest, CompletionIsDeliveredOnlyOnce) {
    Delivery d;
    Request request(server.Url("/json"), JSON::Null(), d.Call(), d.CallError());
    engine::HttpResponse ok;
    ok.status = 200;
    ok.body = "first";
    engine::HttpResponse failed;
    failed.networkError = true;
    failed.errorText = "late";
    request.Complete(ok);
    request.Complete(failed);
    request.Complete(ok);
    EXPECT_TRUE(request.completed);
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.errors, 0);
    EXPECT_EQ(d.text, "first");
}

}  // namespace
}  // namespace vorn::test
