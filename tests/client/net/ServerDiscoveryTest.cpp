// Finding the server at start-up: the redirect file, the addresses it
// teaches, and the device id made sure of on the way.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Device.h"
#include "tests/client/net/ServerTestFixture.h"
#include "tests/engine/net/TestHttpServer.h"

namespace vorn::test {
namespace {

using ServerDiscoveryTest = ServerTestFixture;

// Runs the start-up address search against a live game server and small local redirect servers,
// then checks which addresses the client uses and which it stores in PPrefs. Server and
// SocketServer hold their addresses as static state, so the tests set them to known values before
// starting. TryGetNewServerURL reports through a callback: it needs pumping while a request is
// open, but runs inside the call once usedRedirectURL is set. A login with an unknown e-mail then
// proves which server is reached, because only a live one can answer UNKNOWNEMAIL.
JSON WrongLogin() {
    return JSON::Rec({{"login", "ninguem@example.com"}, {"password", "segredo1"}});
}

TEST_F(ServerDiscoveryTest, AReachableRedirectFileGivesAndStoresTheAddresses) {
    const std::string dead = DeadBase();
    // Nothing answers at this address, so the login at the end can succeed in reaching a server
    // only if the learnt address replaced it.
    Server::SetServerURL(dead);  // the default of this environment
    SocketServer::SetUri("ws://antigo.test/ws");
    InitAgainstServer();

    EXPECT_EQ(Server::serverURL(), gameServer->PublicUrl());
    EXPECT_EQ(SocketServer::uri(), gameServer->SocketUrl());
    EXPECT_EQ(PPrefs::Get("serverURL").Str(), gameServer->PublicUrl());
    EXPECT_EQ(PPrefs::Get("socketURI").Str(), gameServer->SocketUrl());
    EXPECT_TRUE(Server::usedRedirectURL());
    EXPECT_EQ(CountClientLog("Server Init with serverURL=" + dead), 1);
    bool loggedAnswer = false;
    for (const std::string& line : ClientLog()) {
        // Only the start of the line is compared, because the rest is the redirect file's own JSON
        // text.
        loggedAnswer = loggedAnswer || line.starts_with("TryGetNewServerURL resp : {");
    }
    EXPECT_TRUE(loggedAnswer);

    // Calls go to the address learnt.
    Outcome o = CallAndWait("login", WrongLogin());
    EXPECT_EQ(o.error["type"], "UNKNOWNEMAIL");
}

TEST_F(ServerDiscoveryTest, AnUnreachableRedirectFileKeepsTheAddressInUseAndIsNotAskedAgain) {
    // Only the redirect address is dead. The API address stays live, so the login below shows that
    // start-up still leaves a usable client.
    Server::SetServerRedirectURL(DeadBase() + "/vorn_redirect_21.json");
    Server::SetServerURL(base);  // stored by an earlier run, or the default
    SocketServer::SetUri("ws://guardado.test/ws");
    InitAgainstServer();

    EXPECT_EQ(Server::serverURL(), base);
    EXPECT_EQ(SocketServer::uri(), "ws://guardado.test/ws");
    // An address that was merely kept is not written to PPrefs; only a learnt one is.
    EXPECT_TRUE(PPrefs::Get("serverURL").IsNullRef());
    EXPECT_EQ(CountClientLog("Server Init with serverURL=" + base), 1);
    bool warned = false;
    for (const std::string& line : ClientLog()) {
        warned = warned || line.starts_with("TryGetNewServerURL ERROR : {");
    }
    EXPECT_TRUE(warned);

    Outcome o = CallAndWait("login", WrongLogin());
    EXPECT_EQ(o.error["type"], "UNKNOWNEMAIL");

    // Not requested again in this process: the answer is at once.
    std::optional<bool> again;
    Server::TryGetNewServerURL([&](bool changed) { again = changed; });
    // There was no pumping since the call, so the callback must have run inside it.
    EXPECT_EQ(again, false);
    EXPECT_EQ(engine::HttpClient::ActiveCount(), 0u);
    EXPECT_EQ(CountClientLog("TryGetNewServerURL serverRedirectURL=" + Server::serverRedirectURL() +
                             " usedRedirectURL=True"),
              1);
}

TEST_F(ServerDiscoveryTest, OnlyAnAnswerWithAnApiAddressIsTaken) {
    // The serverURL decides for both addresses: a socketURI arriving without a text serverURL is
    // dropped too, while a serverURL alone leaves the old socket address in place.
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool taken;
        std::string socket;
    } cases[] = {
        {"both addresses", 200,
         R"({"serverURL":"http://novo.test","socketURI":"ws://novo.test/ws","outro":1})", true,
         "ws://novo.test/ws"},
        {"no socket address", 200, R"({"serverURL":"http://novo.test"})", true,
         "ws://guardado.test/ws"},
        {"no API address", 200, R"({"socketURI":"ws://novo.test/ws"})", false,
         "ws://guardado.test/ws"},
        {"API address not a text", 200, R"({"serverURL":5,"socketURI":"ws://novo.test/ws"})", false,
         "ws://guardado.test/ws"},
        {"not JSON", 200, "<html></html>", false, "ws://guardado.test/ws"},
        {"server error", 500, R"({"error":"x","type":"UNPREDICTED"})", false,
         "ws://guardado.test/ws"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer redirect([&](const ReceivedRequest&) {
            return CannedResponse{c.status, {}, c.body, ""};
        });
        Server::SetServerRedirectURL(redirect.Url("/vorn_redirect_21.json"));
        // The flag stays set after an attempt. Without clearing it, the second row would be
        // answered at once and its redirect server never asked.
        Server::SetUsedRedirectURL(false);
        Server::SetServerURL(base);
        SocketServer::SetUri("ws://guardado.test/ws");
        PPrefs::Set("serverURL", JSON::Null());

        std::optional<bool> changed;
        Server::TryGetNewServerURL([&](bool ch) { changed = ch; });
        ASSERT_TRUE(Pump([&] { return changed.has_value(); }));
        EXPECT_EQ(*changed, c.taken);
        EXPECT_EQ(Server::serverURL(), c.taken ? "http://novo.test" : base);
        EXPECT_EQ(SocketServer::uri(), c.socket);
        // A refused answer leaves the null set above, which Str() reads as an empty text.
        EXPECT_EQ(PPrefs::Get("serverURL").Str(), c.taken ? "http://novo.test" : "");
        // One request per attempt: even the 500 answer is not tried again.
        EXPECT_EQ(redirect.ReceivedCount(), 1u);
        EXPECT_EQ(redirect.Received().at(0).method, "GET");
    }
}

TEST_F(ServerDiscoveryTest, InitKeepsADeviceIdAlreadyStored) {
    // An empty stored id counts as no id: both are replaced by the id of the device, while any
    // other text is kept.
    struct Case {
        std::optional<std::string> stored;
        std::string expected;
    } cases[] = {{std::nullopt, engine::Device::GetDeviceId()},
                 {"", engine::Device::GetDeviceId()},
                 {"aparelho-antigo", "aparelho-antigo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        Server::SetUsedRedirectURL(true);  // no redirect file this time
        PPrefs::Set("deviceID", c.stored ? JSON(*c.stored) : JSON::Null());
        bool ended = false;
        Server::Init([&] { ended = true; });
        EXPECT_TRUE(ended);  // nothing to wait for
        EXPECT_EQ(PPrefs::Get("deviceID").Str(), c.expected);
        // The log is not cleared between rows and the first two expect the same id, so the second
        // row already finds an earlier line. An exact count of 1 would fail there.
        EXPECT_GE(CountClientLog("DEVICEID: " + c.expected), 1);
    }
}

}  // namespace
}  // namespace vorn::test
