// The loopback listener that receives a sign-in's redirect: a GET reaches
// the handler with its target and the browser gets the handler's page; other
// methods, oversized requests and idle connections never reach the handler,
// and nothing blocks the loop.

#include "engine/net/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/net/Crypto.h"
#include "engine/net/HttpClient.h"
#include "tests/engine/EngineTestBase.h"
#include "tests/engine/net/HttpPump.h"

namespace vorn::test {
namespace {

using engine::LoopbackListener;

// Runs the listener and the HTTP client on one thread, with each test calling Poll itself.
class LoopbackListenerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running against a listener without a
        // port.
        ASSERT_TRUE(listener.Start());
        ASSERT_GT(listener.Port(), 0);
    }

    std::string Url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(listener.Port()) + target;
    }

    // An exchange through the engine's HTTP client while the listener polls.
    engine::HttpResponse Exchange(engine::HttpRequest request) {
        std::optional<engine::HttpResponse> got;
        engine::HttpClient::Send(std::move(request),
                                 [&](const engine::HttpResponse& r) { got = r; });
        // Polling inside the condition gives the listener a turn before each client update. Both
        // ends share this thread, so without it the request would never be answered.
        EXPECT_TRUE(PumpHttpUntil([&] {
            listener.Poll(handler);
            return got.has_value();
        }));
        // If the wait timed out, a default response is returned and the caller's checks fail,
        // instead of an empty optional being read.
        return got.value_or(engine::HttpResponse{});
    }

    LoopbackListener listener;
    std::vector<std::string> targets;
    LoopbackListener::Handler handler = [this](const std::string& target) {
        targets.push_back(target);
        return std::string("<p>Pronto</p>");
    };
};

TEST_F(LoopbackListenerTest, AGetReachesTheHandlerAndOtherRequestsDoNot) {
    engine::HttpRequest get;
    get.url = Url("/callback?code=abc&state=xyz");
    const engine::HttpResponse page = Exchange(get);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<p>Pronto</p>");
    EXPECT_EQ(targets, std::vector<std::string>{"/callback?code=abc&state=xyz"});

    engine::HttpRequest post;
    post.method = engine::HttpMethod::Post;
    post.url = Url("/callback");
    post.body = "code=abc";
    EXPECT_EQ(Exchange(post).status, 405);

    engine::HttpRequest huge;
    // The query alone fills the whole limit, so the rest of the request line and the headers push
    // it over.
    huge.url = Url("/callback?x=" + std::string(LoopbackListener::kMaxRequestBytes, 'a'));
    EXPECT_EQ(Exchange(huge).status, 431);
    EXPECT_EQ(targets.size(), 1u) << "neither reached the handler";
}

TEST_F(LoopbackListenerTest, AConnectionThatSendsNothingNeverBlocksThePoll) {
    // A raw socket is used because the HTTP client would send the complete request, and this test
    // has to stop halfway.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(listener.Port());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Ends after one header line. The blank line that closes the headers is still missing, so the
    // request is incomplete.
    const std::string half = "GET /callback?code=1 HTTP/1.1\r\nHost: x\r\n";
    ASSERT_EQ(::send(fd, half.data(), half.size(), 0), ssize_t(half.size()));
    // A Poll that waited for the rest would hang here, since the missing bytes are sent only after
    // the loop.
    for (int i = 0; i < 50; ++i) listener.Poll(handler);
    EXPECT_TRUE(targets.empty()) << "an unfinished request waits";
    ASSERT_EQ(::send(fd, "\r\n", 2, 0), 2);
    // Reading the end of the request may take more than one Poll, so it repeats until the handler
    // has run, at most 50 times.
    for (int i = 0; i < 50 && targets.empty(); ++i) listener.Poll(handler);
    EXPECT_EQ(targets, std::vector<std::string>{"/callback?code=1"});
    ::close(fd);

    listener.Stop();
    EXPECT_FALSE(listener.IsListening());
    listener.Poll(handler);  // harmless once stopped
}

TEST(CryptoTest, Sha256AndBase64UrlMatchTheStandardVectors) {
    // RFC 7636 appendix B: the verifier and its S256 challenge.
    const std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
    // The 32 hash bytes become 43 characters, without "=" padding.
    EXPECT_EQ(engine::Crypto::Base64Url(engine::Crypto::Sha256(verifier)),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // Lengths 0 to 3 cover each way a 3-byte group can end. The last text needs its explicit
    // length because it contains a zero byte.
    for (const std::string& text : {std::string(""), std::string("f"), std::string("fo"),
                                    std::string("foo"), std::string("\xff\xfe\x00", 3)}) {
        EXPECT_EQ(engine::Crypto::Base64UrlDecode(engine::Crypto::Base64Url(text)), text);
    }
    EXPECT_EQ(engine::Crypto::Base64UrlDecode("Zm9v"), "foo");
    // Padding is accepted when decoding, although encoding does not add it.
    EXPECT_EQ(engine::Crypto::Base64UrlDecode("Zm9vYg=="), "foob");
    EXPECT_EQ(engine::Crypto::Base64UrlDecode("Zm9v!"), std::nullopt);
    // One character carries only 6 bits, too few for a byte.
    EXPECT_EQ(engine::Crypto::Base64UrlDecode("Z"), std::nullopt);
    EXPECT_EQ(engine::Crypto::RandomBytes(32).size(), 32u);
    // Two honest 16-byte draws match with a chance of 1 in 2^128, so equality means the bytes are
    // not random.
    EXPECT_NE(engine::Crypto::RandomBytes(16), engine::Crypto::RandomBytes(16));
}

}  // namespace
}  // namespace vorn::test
