// Offline mode: how an unreachable server switches it on, what it refuses,
// how a reconnect ends it, and the server-state event.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "engine/net/HttpClient.h"
#include "engine/testing/FakeWebSocket.h"
#include "tests/client/net/ServerTestFixture.h"

namespace vorn::test {
namespace {

// Takes the client into offline mode by letting a signed-in call fail to connect, then checks
// which calls are refused and how a reconnect or a logout ends the mode. GoOffline is the usual
// start: it leaves the client offline with the live address restored, so that later refusals come
// from the mode and not from the network. The raised counter records server-state events and is
// zeroed at known points. The channel runs on fake sockets, which must be installed before
// SocketServer starts.
class ServerOfflineTest : public ServerTestFixture {
  protected:
    void SetUp() override {
        ServerTestFixture::SetUp();
        // The channel follows the mode, on sockets that never leave the test.
        engine::FakeWebSocket::Install();
        SocketServer::Init();
        InitAgainstServer();
        raised = 0;
        // Tests run SetUp again in their loops and still expect single events, so the subscription
        // of the previous pass must be gone by then.
        Server::onServerStateChange().Subscribe([this] { ++raised; });
    }

    // Signed in, then a call that cannot reach the server; the API address
    // is the live server again afterwards.
    void GoOffline() {
        // The session has to come first: without one, a failed connection does not switch the
        // mode.
        SignIn("ana@example.com");
        Server::SetServerURL(DeadBase());
        Outcome o = CallAndWait("getQuizzes");
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(o.error["type"], "CONNECTION");
        ASSERT_TRUE(Server::offlineMode());
        Server::SetServerURL(base);
        // Going offline raised an event of its own. Tests count from here.
        raised = 0;
    }

    static JSON WrongLogin() {
        return JSON::Rec({{"login", "ninguem@example.com"}, {"password", "segredo1"}});
    }

    int raised = 0;

    // For lines whose full text is not fixed by the test; CountClientLog is used where the whole
    // line is known. Each matching line adds 1.
    int CountClientLogContaining(const std::string& part) {
        int count = 0;
        for (const std::string& line : ClientLog()) count += line.find(part) != std::string::npos;
        return count;
    }
};

TEST_F(ServerOfflineTest, AnUnreachableServerSwitchesOfflineOnlyWithASession) {
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        TearDown();
        SetUp();
        if (signedIn) SignIn("ana@example.com");
        Server::SetServerURL(DeadBase());
        Outcome first;
        Outcome queuedBehind;
        Server::Call("getQuizzes", JSON::Null(), first.Call(), first.CallError());
        Server::Call("getLeagues", JSON::Null(), queuedBehind.Call(), queuedBehind.CallError());
        // Both calls enter the queue before either fails. Waiting for the second also covers the
        // first.
        ASSERT_TRUE(Pump([&] { return queuedBehind.Handled() == 1; }));

        EXPECT_EQ(first.errors, 1);
        EXPECT_EQ(first.error["type"], "CONNECTION");
        EXPECT_FALSE(first.error["error"].Str().empty());
        // Queued before offline mode began: still sent, failing the same way.
        EXPECT_EQ(queuedBehind.error["type"], "CONNECTION");
        // One line for each failed call, whether or not the mode changes.
        EXPECT_EQ(CountClientLog("fail to connect = MODE OFFLINE!"), 2);

        EXPECT_EQ(Server::offlineMode(), signedIn);
        // Two calls fail, but the second finds the mode already on, so there is one event and not
        // two.
        EXPECT_EQ(raised, signedIn ? 1 : 0);
        EXPECT_EQ(CountClientLog("SetOfflineMode :True"), signedIn ? 1 : 0);
        EXPECT_EQ(CountClientLogContaining("SocketServer[MainC] Disconnect!! "), signedIn ? 1 : 0);
        // Going offline also stops the channel's own retries. Signed out, they were not running in
        // the first place.
        EXPECT_FALSE(SocketServer::mainC()->tryReconnect());
    }
}

TEST_F(ServerOfflineTest, OfflineCallsFailAtOnce) {
    GoOffline();
    Outcome o;
    Server::Call("login", WrongLogin(), o.Call(), o.CallError());
    // Checked without pumping: the refusal reaches the handler inside Call itself, and nothing is
    // queued or sent.
    ASSERT_EQ(o.errors, 1);
    EXPECT_EQ(o.error["error"], "Não é possivel acessar esse recurso no modo offline!");
    EXPECT_EQ(o.error["type"], "OFFLINEMODE");
    EXPECT_EQ(o.error.Count(), 2u);
    EXPECT_TRUE(Server::queuedRequests().empty());
    EXPECT_EQ(engine::HttpClient::ActiveCount(), 0u);

    // The default handler shows it.
    Server::Call("login", WrongLogin());
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Não é possivel acessar esse recurso no modo offline!");
}

TEST_F(ServerOfflineTest, AReconnectOpensTheGateAndItsResultDecidesTheMode) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "accepted" : "refused");
        TearDown();
        SetUp();
        GoOffline();
        int syncs = 0;
        JSON asked;
        std::function<void(bool)> report;
        // The hook keeps the callback and does not call it, which holds the client in the middle
        // of a reconnect until the test reports a result.
        Server::SetSyncWithServer([&](JSON returnInfos, std::function<void(bool)> cb) {
            ++syncs;
            asked = returnInfos;
            report = cb;
        });
        Server::TryReconnect();
        EXPECT_TRUE(Server::tryingToReconnect());
        EXPECT_TRUE(Global::isLoadScreenOpen());
        // What the client asks the synchronisation to bring back: the user and the scores.
        EXPECT_EQ(asked.ToString(), R"({"user":1,"scores":1})");
        EXPECT_EQ(CountClientLog("TryReconnect"), 1);

        // Calls reach the server while the reconnect runs.
        Outcome through = CallAndWait("login", WrongLogin());
        // An answer from the server and not OFFLINEMODE, although offline mode has not ended yet.
        EXPECT_EQ(through.error["type"], "UNKNOWNEMAIL");
        // A second tap does not start another synchronisation.
        Server::TryReconnect();
        EXPECT_EQ(syncs, 1);

        // The result decides everything below: true leaves offline mode, false keeps it and shows
        // the failure box.
        report(ok);
        EXPECT_FALSE(Server::tryingToReconnect());
        EXPECT_FALSE(Global::isLoadScreenOpen());
        ASSERT_TRUE(Msg::IsOpen());
        EXPECT_EQ(Msg::GetTitle(), ok ? "" : "Falha de conexão");
        EXPECT_EQ(Msg::GetText(), ok ? "Reconectado com sucesso!"
                                     : "Não foi possivel estabelecer conexão com o servidor!");
        EXPECT_EQ(Server::offlineMode(), !ok);
        // A refused reconnect leaves the mode as it was, so there is no change to announce.
        EXPECT_EQ(raised, ok ? 1 : 0);
        // Back online, the channel connects again.
        EXPECT_EQ(engine::FakeWebSocket::Created().size(), ok ? 1u : 0u);
        // The fake socket exists but nothing has opened it, so the status stops at CONNECTING.
        EXPECT_EQ(SocketServer::mainC()->connectionStatus(),
                  ok ? SocketStatus::CONNECTING : SocketStatus::OFF);

        // A late second report changes nothing.
        report(!ok);
        // The second report carries the opposite result, so acting on it would flip the mode.
        EXPECT_EQ(Server::offlineMode(), !ok);

        Outcome afterwards = CallAndWait("login", WrongLogin());
        // After a refusal the gate is shut again, so the same login that got through during the
        // reconnect now fails at once.
        EXPECT_EQ(afterwards.error["type"], ok ? "UNKNOWNEMAIL" : "OFFLINEMODE");
    }
}

TEST_F(ServerOfflineTest, WithoutASynchronisationAReconnectSendsUserProgress) {
    struct Case {
        const char* name;
        // Run after GoOffline, which restores the live address and needs a good session. Breaking
        // either one earlier would be undone or would stop the set-up.
        std::function<void(ServerOfflineTest&)> before;
        bool ok;
        const char* errorType;
    } cases[] = {
        {"the server takes it", [](ServerOfflineTest&) {}, true, ""},
        {"still unreachable", [](ServerOfflineTest&) { Server::SetServerURL(DeadBase()); }, false,
         "CONNECTION"},
        {"the session is refused", [](ServerOfflineTest&) { Server::SetToken("vencido"); }, false,
         "AUTH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GoOffline();
        c.before(*this);
        Server::TryReconnect();
        // With no hook set, a real request goes out, so the end of the reconnect has to be pumped
        // for.
        ASSERT_TRUE(Pump([] { return !Server::tryingToReconnect(); }));
        EXPECT_EQ(Server::offlineMode(), !c.ok);
        EXPECT_EQ(Msg::GetTitle(), c.ok ? "" : "Falha de conexão");
        EXPECT_EQ(Msg::GetText(), c.ok ? "Reconectado com sucesso!"
                                       : "Não foi possivel estabelecer conexão com o servidor!");
        int failures = 0;
        for (const std::string& line : ClientLog()) {
            // Adds 1 only for a line that has both the prefix and the expected error type. A
            // failure of another type would leave the count at 0.
            failures +=
                line.starts_with("Error while trying to reconnect :") &&
                line.find(std::string("\"type\":\"") + c.errorType + "\"") != std::string::npos;
        }
        EXPECT_EQ(failures, c.ok ? 0 : 1);
        // The progress call is sent once, even when it fails.
        EXPECT_EQ(CountClientLog("Call APP userProgress"), 1);
    }
}

TEST_F(ServerOfflineTest, AReconnectWhileOnlineDoesNothing) {
    int syncs = 0;
    // The hook is set so that a wrongly started synchronisation would be counted.
    Server::SetSyncWithServer([&](JSON, std::function<void(bool)>) { ++syncs; });
    Server::TryReconnect();
    EXPECT_EQ(syncs, 0);
    EXPECT_FALSE(Server::tryingToReconnect());
    EXPECT_FALSE(Global::isLoadScreenOpen());
}

TEST_F(ServerOfflineTest, CheckOfflineTellsTheUserOnlyWhenOffline) {
    // Online, the check returns false and shows nothing, so callers can simply carry on.
    EXPECT_FALSE(Server::CheckOffline());
    EXPECT_FALSE(Msg::IsOpen());
    GoOffline();
    struct Case {
        // Without a message, the text is the same one that refused calls give.
        std::optional<std::string> message;
        std::string shown;
    } cases[] = {{std::nullopt, "Não é possivel acessar esse recurso no modo offline!"},
                 {"Ligas precisam de conexão", "Ligas precisam de conexão"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_TRUE(Server::CheckOffline(c.message));
        ASSERT_TRUE(Msg::IsOpen());
        EXPECT_EQ(Msg::GetTitle(), "");
        EXPECT_EQ(Msg::GetText(), c.shown);
        // Closed so that the next row's open box can only be its own.
        Msg::CloseMsg(true);
    }
}

TEST_F(ServerOfflineTest, SetOfflineModeNeedsASessionAndAChange) {
    // Ignored, because there is no token yet.
    Server::SetOfflineMode(true);
    EXPECT_FALSE(Server::offlineMode());
    // A token set by hand is enough to count as a session; no sign-in is needed.
    Server::SetToken("sessao");
    // The mode is already off, so this is no change and raises nothing. Of the two calls that
    // follow, only the first counts.
    Server::SetOfflineMode(false);
    EXPECT_EQ(raised, 0);
    Server::SetOfflineMode(true);
    Server::SetOfflineMode(true);
    EXPECT_TRUE(Server::offlineMode());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(CountClientLog("SetOfflineMode :True"), 1);
}

TEST_F(ServerOfflineTest, LogoutEndsOfflineModeWithOneEvent) {
    GoOffline();
    PPrefs::Set("last_logged_user_id", 12);
    bool called = false;
    Server::Logout([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(Server::offlineMode());
    EXPECT_TRUE(Server::token().empty());
    EXPECT_TRUE(PPrefs::Get("last_logged_user_id").IsNullRef());
    // The logout ends both the session and the mode, but subscribers hear of it once.
    EXPECT_EQ(raised, 1);
    // The mode is dropped as part of the logout and not through the logged switch, which would add
    // this line.
    EXPECT_EQ(CountClientLog("SetOfflineMode :False"), 0);

    // Without a callback the loading overlay is dropped.
    Global::LoadScreen(true);
    // With a callback, as in the first logout, the caller decides what happens next.
    Server::Logout();
    EXPECT_FALSE(Global::isLoadScreenOpen());
}

TEST_F(ServerOfflineTest, StateEventSubscribersMayChangeTheListWhileItRuns) {
    Server::Event event;
    std::string order;
    // Declared ahead because the first handler captures it by reference. Its real value is set
    // below, before the event is raised.
    Server::Event::Handle second = 0;
    const Server::Event::Handle first = event.Subscribe([&] {
        order += "a";
        event.Unsubscribe(second);
        event.Subscribe([&] { order += "late"; });
    });
    second = event.Subscribe([&] { order += "b"; });
    event.Subscribe([&] {
        order += "c";
        throw std::runtime_error("tela quebrada");
    });
    event.Subscribe([&] { order += "d"; });
    // Handles are never 0 here, so the starting value of second cannot name a subscriber.
    EXPECT_NE(first, 0u);

    event.Raise();
    // b was removed by a before its turn; the new one waits; c's failure is logged.
    EXPECT_EQ(order, "acd");
    EXPECT_EQ(CountClientLog("onServerStateChange handler failed: tela quebrada"), 1);
    order.clear();
    EXPECT_TRUE(event.Unsubscribe(first));
    // Removing the same handle twice is harmless and reports false.
    EXPECT_FALSE(event.Unsubscribe(first));
    event.Raise();
    // With a gone, no further handler is added. c stays subscribed although it threw, and the one
    // added during the first run now comes last.
    EXPECT_EQ(order, "cdlate");
}

}  // namespace
}  // namespace vorn::test
