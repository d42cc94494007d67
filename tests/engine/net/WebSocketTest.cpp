// The real WebSocket transport against a Beast server of the test's own, on
// a free loopback port, driven by Update() as the frame loop would.

#include "engine/net/WebSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/WebSocketUrl.h"
#include "tests/engine/EngineTestBase.h"
#include "tests/engine/net/TestWebSocketServer.h"

namespace engine {
namespace {

using vorn::test::RefusingPort;
using vorn::test::TestTlsServer;
using vorn::test::TestWebSocketServer;

// Every event of one socket as a line: "open", "msg:<text>",
// "close:<code>:<reason>", "error".
struct Recorder {
    std::vector<std::string> events;
    // Text of the latest error, kept apart from the events so that tests can compare the event
    // list exactly and search the wording only for a part.
    std::string errorText;

    // The callbacks capture this recorder's address, so it must stay in place while the socket can
    // still deliver events. Assigning a fresh value to it, as some tests do, keeps the address and
    // only empties the log.
    void Attach(WebSocket& socket) {
        socket.onOpened = [this] { events.push_back("open"); };
        socket.onMessage = [this](const std::string& text) { events.push_back("msg:" + text); };
        socket.onClosed = [this](int code, const std::string& reason) {
            events.push_back("close:" + std::to_string(code) + ":" + reason);
        };
        socket.onError = [this](const std::string& message) {
            events.push_back("error");
            errorText = message;
        };
    }
    bool Has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // Looks at the last event only: anything recorded after the close makes this false again.
    bool Closed() const { return !events.empty() && events.back().starts_with("close:"); }
};

// Update() until `done`, waiting on the network in between; a bound on the
// wall clock only against a hang.
bool Pump(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before each Update(), so one that already holds delivers no further
    // events. A false result means that the 20 seconds ran out.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        WebSocket::Update();
        WebSocket::Wait(20);
    }
    return true;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own server and an
// empty recorder.
class WebSocketTest : public vorn::test::EngineTest {
  protected:
    // Attaches the recorder before Open(), so that no event can be missed. The caller must keep
    // the returned handle, because dropping it closes the connection.
    std::shared_ptr<WebSocket> OpenTo(const std::string& url) {
        std::shared_ptr<WebSocket> socket = WebSocket::Create(url);
        recorder.Attach(*socket);
        socket->Open();
        return socket;
    }
    std::shared_ptr<WebSocket> Connected() {
        std::shared_ptr<WebSocket> socket = OpenTo(server.Url("/canal?x=1"));
        // Waits for the first event of whatever kind, so a failed connection shows up at once as a
        // wrong event list and not as a timeout. EXPECT is used because ASSERT cannot appear in a
        // function that returns a value.
        EXPECT_TRUE(Pump([&] { return !recorder.events.empty(); }));
        EXPECT_EQ(recorder.events, std::vector<std::string>{"open"});
        return socket;
    }

    TestWebSocketServer server;
    Recorder recorder;
};

TEST_F(WebSocketTest, OpensThenSendsAndReceivesTextInOrder) {
    std::shared_ptr<WebSocket> socket = Connected();
    EXPECT_TRUE(socket->IsOpen());
    // The query must reach the server along with the path.
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/canal?x=1"});
    // Queued within one frame: every frame leaves, in order, none merged.
    const std::vector<std::string> texts = {"olá", "{\"Ping\":1}", "", "ação 🎲"};
    for (const std::string& text : texts) EXPECT_TRUE(socket->Send(text));
    // One "open" plus four echoes makes five events. The empty text counts as a message of its
    // own, and none of the texts begins with a server command.
    ASSERT_TRUE(Pump([&] { return recorder.events.size() == 1 + texts.size(); }));
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(recorder.events[i + 1], "msg:" + texts[i]);
    EXPECT_EQ(server.Received(), texts);
}

TEST_F(WebSocketTest, ManyFramesFromTheServerArriveInOrder) {
    std::shared_ptr<WebSocket> socket = Connected();
    socket->Send("push 200");
    // The "open" event takes index 0, so 200 messages make 201 events and message m1 sits at index
    // 1.
    ASSERT_TRUE(Pump([&] { return recorder.events.size() == 201; }));
    for (int i = 1; i <= 200; ++i) EXPECT_EQ(recorder.events[i], "msg:m" + std::to_string(i));
}

TEST_F(WebSocketTest, EventsArriveOnlyFromUpdate) {
    std::shared_ptr<WebSocket> socket = Connected();
    socket->Send("eco");
    // Wait() moves the network but delivers nothing by itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Calls Wait() alone, without Update(), until the echo is queued. The recorder must still hold
    // only "open" then, and the single Update() that follows delivers the message.
    while (WebSocket::PendingEventCount() == 0 && std::chrono::steady_clock::now() < deadline)
        WebSocket::Wait(20);
    ASSERT_EQ(WebSocket::PendingEventCount(), 1u);
    EXPECT_EQ(recorder.events.size(), 1u);
    WebSocket::Update();
    EXPECT_EQ(WebSocket::PendingEventCount(), 0u);
    EXPECT_EQ(recorder.events.back(), "msg:eco");
}

TEST_F(WebSocketTest, ClosingCodesFromEitherSide) {
    struct Case {
        const char* name;
        bool clientCloses;
        int code;
        const char* reason;
    };
    const Case cases[] = {
        {"client, normal", true, 1000, "tchau"},      {"client, going away", true, 1001, ""},
        {"client, own code", true, 4100, "saindo"},   {"server, normal", false, 1000, "fim"},
        {"server, own code", false, 4001, "expulso"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the log in place for the next case; the previous case's socket has already gone
        // out of scope.
        recorder = {};
        std::shared_ptr<WebSocket> socket = Connected();
        if (c.clientCloses) {
            socket->Close(c.code, c.reason);
            // Close() takes effect for the caller immediately: the socket counts as not open and
            // refuses texts before the closing handshake has finished.
            EXPECT_FALSE(socket->IsOpen());
            EXPECT_FALSE(socket->Send("tarde demais"));
        } else {
            // Builds the server's command, for example "close 4001 expulso", so that the server
            // begins the closing.
            socket->Send("close " + std::to_string(c.code) + " " + c.reason);
        }
        ASSERT_TRUE(Pump([&] { return recorder.Closed(); }));
        EXPECT_EQ(recorder.events.back(),
                  "close:" + std::to_string(c.code) + ":" + std::string(c.reason));
        EXPECT_FALSE(recorder.Has("error"));
        EXPECT_FALSE(socket->IsOpen());
    }
    // The server saw each client's code (its thread may record the last one
    // after the client's side has ended).
    EXPECT_TRUE(Pump([&] { return server.CloseCodesReceived().size() >= 3; }));
    EXPECT_EQ(server.CloseCodesReceived(), (std::vector<int>{1000, 1001, 4100}));
}

TEST_F(WebSocketTest, ARefusedConnectionGivesErrorThenClosed) {
    RefusingPort refusing;
    std::shared_ptr<WebSocket> socket =
        OpenTo("ws://127.0.0.1:" + std::to_string(refusing.Port()) + "/");
    ASSERT_TRUE(Pump([&] { return recorder.Closed(); }));
    // 1006 is the code that the WebSocket standard reserves for a connection ended without a
    // closing frame. The error comes first and the close is still reported, with an empty reason.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"error", "close:1006:"}));
    EXPECT_NE(recorder.errorText.find("connect"), std::string::npos) << recorder.errorText;
    EXPECT_FALSE(socket->IsOpen());
}

TEST_F(WebSocketTest, AServerThatDiesMidStreamGivesErrorThenClosed) {
    std::shared_ptr<WebSocket> socket = Connected();
    socket->Send("antes");
    socket->Send("die");
    ASSERT_TRUE(Pump([&] { return recorder.Closed(); }));
    // The echo of "antes" is expected before the error because the server finishes writing a reply
    // before it reads the next message, here "die".
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"open", "msg:antes", "error", "close:1006:"}));
    EXPECT_FALSE(socket->IsOpen());
    EXPECT_FALSE(socket->Send("depois"));
}

// The list covers other schemes, a missing host, a port above 65535, user information, a missing
// scheme and an empty string.
TEST_F(WebSocketTest, AddressesThatAreNotWebSocketsFailWithoutTouchingTheNetwork) {
    const char* urls[] = {
        "http://127.0.0.1/", "https://example.com/", "ftp://x/",     "ws://", "ws://:80/",
        "ws://host:99999/",  "ws://user@host/",      "127.0.0.1:80", ""};
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        recorder = {};
        std::shared_ptr<WebSocket> socket = OpenTo(url);
        // Never from inside Open().
        EXPECT_TRUE(recorder.events.empty());
        // One Update() without any Wait() must be enough: the failure is already queued when
        // Open() returns, with no network activity needed.
        WebSocket::Update();
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"error", "close:1006:"}));
        EXPECT_FALSE(socket->IsOpen());
    }
}

TEST_F(WebSocketTest, SecureSchemeToAPlainServerFails) {
    std::shared_ptr<WebSocket> socket =
        OpenTo("wss://127.0.0.1:" + std::to_string(server.Port()) + "/");
    // The server expects an HTTP request and gets the start of a TLS handshake instead, so its
    // read fails and the connection is dropped.
    ASSERT_TRUE(Pump([&] { return recorder.Closed(); }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"error", "close:1006:"}));
    EXPECT_NE(recorder.errorText.find("TLS"), std::string::npos) << recorder.errorText;
    EXPECT_TRUE(server.Received().empty());
}

TEST_F(WebSocketTest, AnUntrustedCertificateIsRefused) {
    // Self-signed for the very address asked: only the chain is wrong.
    TestTlsServer tlsServer;
    std::shared_ptr<WebSocket> socket =
        OpenTo("wss://127.0.0.1:" + std::to_string(tlsServer.Port()) + "/");
    ASSERT_TRUE(Pump([&] { return recorder.Closed(); }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"error", "close:1006:"}));
    EXPECT_NE(recorder.errorText.find("certificate verify failed"), std::string::npos)
        << recorder.errorText;
    // The client gives up on seeing the certificate, so the server's side of the handshake never
    // completes and is not counted.
    EXPECT_EQ(tlsServer.HandshakesDone(), 0);
}

TEST_F(WebSocketTest, SendBeforeOpenIsRefused) {
    std::shared_ptr<WebSocket> socket = OpenTo(server.Url());
    EXPECT_FALSE(socket->IsOpen());
    // A text sent too early is refused and not queued for later: the server's log at the end holds
    // only "agora".
    EXPECT_FALSE(socket->Send("cedo"));
    ASSERT_TRUE(Pump([&] { return !recorder.events.empty(); }));
    EXPECT_TRUE(socket->Send("agora"));
    ASSERT_TRUE(Pump([&] { return recorder.events.size() == 2; }));
    EXPECT_EQ(server.Received(), std::vector<std::string>{"agora"});
}

TEST_F(WebSocketTest, CloseWhileConnectingStopsWithClosedOnly) {
    std::shared_ptr<WebSocket> socket = OpenTo(server.Url());
    // Closes before any Update() has run, so "open" has not been delivered. The code and reason
    // given here must come back in the one closing event, with no error before it.
    socket->Close(1000, "desisti");
    ASSERT_TRUE(Pump([&] { return recorder.Closed(); }));
    // A few more frames: nothing comes after onClosed.
    for (int i = 0; i < 5; ++i) {
        WebSocket::Update();
        WebSocket::Wait(5);
    }
    EXPECT_EQ(recorder.events, std::vector<std::string>{"close:1000:desisti"});
}

TEST_F(WebSocketTest, DroppingTheHandleClosesQuietly) {
    std::shared_ptr<WebSocket> socket = Connected();
    // Drops the test's only handle. Update() and Wait() must still carry the closing handshake to
    // the server, which logs code 1000, while the callbacks stay silent.
    socket.reset();
    // The server sees a normal closing handshake; the recorder nothing more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.CloseCodesReceived().empty() && std::chrono::steady_clock::now() < deadline) {
        WebSocket::Update();
        WebSocket::Wait(20);
    }
    EXPECT_EQ(server.CloseCodesReceived(), std::vector<int>{1000});
    EXPECT_EQ(recorder.events, std::vector<std::string>{"open"});
}

TEST_F(WebSocketTest, ResetDropsConnectionsWithoutEvents) {
    std::shared_ptr<WebSocket> open = Connected();
    // A second recorder keeps the two sockets apart: one is open and the other still connecting
    // when Reset() is called.
    Recorder other;
    std::shared_ptr<WebSocket> connecting = WebSocket::Create(server.Url());
    other.Attach(*connecting);
    connecting->Open();
    WebSocket::Reset();
    for (int i = 0; i < 5; ++i) {
        WebSocket::Update();
        WebSocket::Wait(5);
    }
    EXPECT_EQ(recorder.events, std::vector<std::string>{"open"});
    EXPECT_TRUE(other.events.empty());
    // The handle outlives the reset but is dead: it reports not open and refuses texts.
    EXPECT_FALSE(open->IsOpen());
    EXPECT_FALSE(open->Send("morto"));
}

// Checks the parser alone, so it needs neither the fixture nor a server.
TEST(WebSocketUrlTest, TakesAddressesApart) {
    struct Case {
        const char* url;
        bool secure;
        const char* host;
        const char* port;
        const char* target;
        const char* hostHeader;
    };
    // The cases fix these rules: the scheme ignores case while the host keeps it, the default
    // ports are 80 and 443, and a fragment is dropped. A query without a path gets a slash, so
    // "?x" becomes "/?x". The host header omits a default port and puts the brackets back around
    // an IPv6 address.
    const Case cases[] = {
        {"ws://example.com", false, "example.com", "80", "/", "example.com"},
        {"WSS://Example.com/socket", true, "Example.com", "443", "/socket", "Example.com"},
        {"ws://127.0.0.1:9001/a/b?c=d#frag", false, "127.0.0.1", "9001", "/a/b?c=d",
         "127.0.0.1:9001"},
        {"wss://h:443?x", true, "h", "443", "/?x", "h"},
        {"ws://[::1]:8080/", false, "::1", "8080", "/", "[::1]:8080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<WebSocketUrl> url = WebSocketUrl::Parse(c.url);
        // ASSERT leaves the test here on failure, so the optional is not dereferenced when empty.
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->secure, c.secure);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->target, c.target);
        EXPECT_EQ(url->HostHeader(), c.hostHeader);
    }
    // Rejected forms include a missing colon after the scheme, port 0, a port that is not a
    // number, an unclosed bracket and stray text after a bracket.
    for (const char* bad : {"http://h/", "ws//h", "ws://", "ws://h:0/", "ws://h:x/", "ws://[::1/",
                            "ws://[::1]x/", "ws://a@h/"}) {
        EXPECT_FALSE(WebSocketUrl::Parse(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace engine
