/*
 * Checks what RequestGET puts on the wire and which of its two handlers hears the outcome. The
 * tests hand a Delivery's callbacks to a request, pump the HTTP client until the Delivery has been
 * served, and then read what the test server received and what the Delivery recorded. A request
 * built by hand delivers the body as text, while SendGET parses it as JSON first.
 */
#include "client/net/RequestGET.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/client/net/RequestTestSupport.h"

namespace vorn::test {
namespace {

using RequestGETTest = RequestTestBase;

TEST_F(RequestGETTest, GetsTheTextWithoutABody) {
    Delivery d;
    auto request = std::make_shared<RequestGET>(server.Url("/json"), d.Call(), d.CallError());
    request->Send(10);
    ASSERT_TRUE(Pump(d));

    const ReceivedRequest seen = server.Received().at(0);
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.body, "");
    EXPECT_FALSE(seen.HasHeader("Content-Type"));
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.text, "{\"ok\":true,\"n\":5}");
    EXPECT_TRUE(request->completed);
}

TEST_F(RequestGETTest, SendGETParsesTheResponse) {
    Delivery json, text;
    auto sent = RequestGET::SendGET(server.Url("/json"), json.CallJSON(), json.CallError());
    // A good answer that is not JSON still counts as a success: the handler gets a NULL node,
    // which is not the same as a null reference.
    RequestGET::SendGET(server.Url("/text"), text.CallJSON(), text.CallError());
    EXPECT_DOUBLE_EQ(sent->www.timeoutSeconds, 10);
    ASSERT_TRUE(PumpHttpUntil([&] { return json.Done() && text.Done(); }));

    EXPECT_EQ(json.value["n"].AsInt(), 5);
    EXPECT_EQ(text.calls, 1);
    EXPECT_TRUE(text.value.IsNull());
    EXPECT_FALSE(text.value.IsNullRef());
}

// Unlike in Request, a timeout of 0 is kept as 0 and not replaced by a default.
TEST_F(RequestGETTest, TimeOutIsTakenAsGiven) {
    Delivery d;
    auto unlimited = std::make_shared<RequestGET>(server.Url("/json"), d.Call(), d.CallError());
    unlimited->Send(0);
    EXPECT_DOUBLE_EQ(unlimited->www.timeoutSeconds, 0);
    ASSERT_TRUE(Pump(d));

    Delivery late;
    auto held =
        std::make_shared<RequestGET>(server.Url("/hold/never"), late.Call(), late.CallError());
    // Nothing releases this answer, so only the timeout of 0.2 seconds can end the exchange.
    held->Send(0.2);
    ASSERT_TRUE(Pump(late));
    RoundTrip();
    EXPECT_EQ(late.calls, 0);
    EXPECT_EQ(late.errors, 1);
    EXPECT_EQ(late.error["type"].Str(), "CONNECTION");
}

TEST_F(RequestGETTest, FailuresReachCallError) {
    struct Case {
        const char* what;
        std::string url;
        std::string type;
    };
    const Case cases[] = {
        {"500 with a JSON object", server.Url("/error-json"), "SERVER"},
        {"500 with HTML", server.Url("/error-html"), "CONNECTION"},
        {"connection refused", RefusedUrl(), "CONNECTION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Delivery d;
        RequestGET::SendGET(c.url, d.CallJSON(), d.CallError());
        ASSERT_TRUE(Pump(d));
        EXPECT_EQ(d.calls, 0);
        EXPECT_EQ(d.errors, 1);
        EXPECT_EQ(d.error["type"].Str(), c.type);
        EXPECT_FALSE(d.error["error"].Str().empty());
    }
}

TEST_F(RequestGETTest, CompressionHeaderIsNotExpanded) {
    Delivery d;
    RequestGET::SendGET(server.Url("/comp"), d.CallJSON(), d.CallError());
    auto raw = std::make_shared<RequestGET>(server.Url("/comp"), d.Call(), d.CallError());
    raw->Send(10);
    // Both requests report to the same Delivery, so the wait is for two outcomes and not just the
    // first.
    ASSERT_TRUE(PumpHttpUntil([&] { return d.Handled() == 2; }));
    EXPECT_EQ(d.text, CompressString(kCompressedText));
}

TEST_F(RequestGETTest, HandlerMayStartAnotherRequestAndSecondSendIsIgnored) {
    Delivery second;
    int first = 0;
    auto request = std::make_shared<RequestGET>(
        server.Url("/json"),
        [&](const std::string&) {
            ++first;
            RequestGET::SendGET(server.Url("/json"), second.CallJSON(), second.CallError());
        },
        nullptr);
    request->Send(5);
    request->Send(5);
    ASSERT_TRUE(Pump(second));
    RoundTrip();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second.calls, 1);
    // The first request, the one its handler starts and the round trip make 3. A second send that
    // went out would make it 4.
    EXPECT_EQ(server.ReceivedCount(), 3u);
}

}  // namespace
}  // namespace vorn::test
