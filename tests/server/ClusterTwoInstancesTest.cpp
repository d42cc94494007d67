#include <gtest/gtest.h>

#include <atomic>

#include "engine/platform/Log.h"
#include "server/GameServer.h"
#include "server/cluster/RedisConnection.h"
#include "server/match/MatchRules.h"
#include "tests/server/ClusterFixture.h"
#include "tests/server/StoreBackendFixture.h"
#include "tests/server/TestHttpClient.h"
#include "tests/server/TestSocketClient.h"

namespace server_test {
namespace {

using server::Json;
using server::MatchRules;

constexpr int64_t kCategory = 1;

// Two instances of a cluster on one store and one Redis, on one virtual
// clock: A and B. A player's socket is on the instance the test names.
class ClusterTwoInstancesTest : public StoreBackendTest {
  protected:
    struct Human {
        std::unique_ptr<TestSocketClient> socket;
        int64_t id = 0;
        std::string token;
    };

    void SetUp() override {
        StoreBackendTest::SetUp();
        if (IsSkipped()) return;
        std::string why;
        redisUrl_ = TestRedisUrl(why);
        if (redisUrl_.empty()) GTEST_SKIP() << "Redis leg skipped: " << why;
        engine::Log::SetEcho(false);
        // Tests share the Redis server; each is a cluster of its own.
        prefix_ = ClusterFixture::FreshName("test") + ":";
        for (int i = 0; i < 2; ++i) {
            server::ServerSettings settings;
            settings.port = 0;
            settings.dataDir = Folder().Path() / ("instance" + std::to_string(i));
            settings.storeUrl = Url();
            settings.redisUrl = redisUrl_;
            settings.redisPrefix = prefix_;
            names_[i] = ClusterFixture::FreshName(i == 0 ? "a" : "b");
            settings.instanceName = names_[i];
            settings.pbkdf2Iterations = 1000;
            settings.compressThreshold = 1u << 30;
            servers_[i] = std::make_unique<server::GameServer>(
                settings, server::Clock([this] { return now_.load(); }));
            ports_[i] = servers_[i]->Start();
        }
    }
    void TearDown() override {
        for (auto& s : servers_) {
            if (s) s->Stop();
        }
        engine::Log::Reset();
        StoreBackendTest::TearDown();
    }

    Json Call(int instance, const std::string& function, const Json& fields,
              const std::string& token = "") const {
        std::vector<std::pair<std::string, std::string>> headers{
            {"Content-Type", "application/json"}, {"_version", "17.1"}};
        if (!token.empty()) headers.emplace_back("_token", token);
        const TestReply reply = TestHttpClient("127.0.0.1", ports_[instance])
                                    .Post("/app", Json{{function, fields}}.dump(), headers);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return Json::parse(reply.body, nullptr, false);
    }

    Human SignIn(int instance, const std::string& email, const std::string& name) {
        Human human;
        Call(instance, "register",
             {{"email", email},
              {"name", name},
              {"password", "segredo1"},
              {"agree_terms_conditions", 1},
              {"deviceId", "device-1"}});
        human.token = Call(instance, "login",
                           {{"login", email}, {"password", "segredo1"}, {"deviceId", "device-1"}})
                          .value("token", "");
        human.socket = std::make_unique<TestSocketClient>(ports_[instance]);
        human.socket->Send("SetUser", human.token);
        human.id = human.socket->WaitFor("UserInfo").value("id", int64_t{0});
        EXPECT_NE(human.id, 0) << email;
        return human;
    }

    Json CategoryScores(int instance, const Human& human) {
        const Json scores =
            Call(instance, "userProgress",
                 {{"progressList", Json::array()}, {"returnInfos", {{"scores", 1}}}}, human.token)
                .value("scores", Json::object());
        return scores.value(std::to_string(kCategory), Json::object());
    }

    void Step(int64_t ms) {
        now_ += ms;
        for (auto& s : servers_) {
            if (s) s->RunTimers();
        }
    }

    // Ana (on A) invites Bia (on B); Bia accepts on B and is forwarded to
    // A's room.
    void MeetInARoomOnA(Human& ana, Human& bia) {
        ana.socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}});
        ASSERT_EQ(ana.socket->WaitFor("LobbyInfo")["users"].size(), 1u);
        ana.socket->Send("SendInvites", Json{{"listIds", {std::to_string(bia.id)}}});
        const Json invite = bia.socket->WaitFor("ShowInvite");
        ASSERT_TRUE(invite.is_object()) << "the invitation crosses to B";
        EXPECT_EQ(invite["categoryId"], kCategory);
        EXPECT_EQ(invite["name"], "Ana");
        bia.socket->Send("EnterRoom",
                         Json{{"categoryId", kCategory}, {"inviteId", invite["inviteId"]}});
        ASSERT_EQ(bia.socket->WaitFor("LobbyInfo")["users"].size(), 2u);
        ASSERT_EQ(ana.socket->WaitFor("LobbyInfo")["users"].size(), 2u);
        EXPECT_EQ(servers_[0]->Matches().rooms, 1u);
        EXPECT_EQ(servers_[1]->Matches().rooms, 0u) << "the room lives on A only";
        Step(MatchRules::kLobbySeconds * 1000LL);
        for (Human* h : {&ana, &bia}) {
            ASSERT_EQ(h->socket->WaitFor("StartRoom")["users"].size(),
                      std::size_t(MatchRules::kSeats));
        }
        Step(MatchRules::kStartMs);
    }

    // One round in which everyone in `humans` answers the first option. The
    // first is on A, the room's instance, so a ping to A orders its frames:
    // the clock moves on until A has shown the options (the items the bots
    // play may take the item phase longer).
    void PlayRound(std::vector<Human*> humans) {
        for (Human* h : humans) ASSERT_TRUE(h->socket->WaitFor("NewRound").is_object());
        for (Human* h : humans)
            h->socket->Send("SendItem", Json{{"item", nullptr}, {"target", nullptr}});
        TestSocketClient& onA = *humans.front()->socket;
        bool shown = false;
        for (int ping = 0; ping < 60 && !shown; ++ping) {
            const std::size_t from = onA.Frames().size();
            Step(250);
            onA.Send("Ping", ping);
            ASSERT_EQ(onA.WaitFor("Pong"), ping);
            for (std::size_t i = from; i < onA.Frames().size(); ++i) {
                shown = shown || onA.Frames()[i].contains("ShowOptions");
            }
        }
        ASSERT_TRUE(shown) << "the options never came";
        for (std::size_t i = 1; i < humans.size(); ++i) {
            ASSERT_TRUE(humans[i]->socket->WaitFor("ShowOptions").is_object());
        }
        for (Human* h : humans) {
            h->socket->Send("SelectOption", Json{{"numOpc", 0}, {"timeToAnswer", 1.0}});
            ASSERT_TRUE(h->socket->WaitFor("UserAnswer").contains("correct_option"));
        }
        Step(int64_t(MatchRules::kAnswerSeconds * 1000) + MatchRules::kAnswerGraceMs);
        Step(MatchRules::kRevealMs);
    }

    std::string redisUrl_;
    std::string prefix_;  // this test's cluster's Redis keys
    std::string names_[2];
    std::unique_ptr<server::GameServer> servers_[2];
    uint16_t ports_[2] = {0, 0};
    std::atomic<int64_t> now_{1'700'000'000'000};
};

TEST_P(ClusterTwoInstancesTest, AnInvitationAcrossInstancesPlaysOneMatchBookedOnce) {
    Human ana = SignIn(0, "ana@example.com", "Ana");
    Human bia = SignIn(1, "bia@example.com", "Bia");
    MeetInARoomOnA(ana, bia);
    for (int round = 0; round < MatchRules::kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        PlayRound({&ana, &bia});
    }
    const Json anaEnd = ana.socket->WaitFor("EndGame");
    const Json biaEnd = bia.socket->WaitFor("EndGame");
    ASSERT_TRUE(anaEnd.is_object());
    EXPECT_EQ(anaEnd["resultList"], biaEnd["resultList"]);
    // Each booked once, whichever instance is asked, and again after time goes on.
    for (int pass = 0; pass < 2; ++pass) {
        for (int instance = 0; instance < 2; ++instance) {
            EXPECT_EQ(CategoryScores(instance, ana).value("total_answers", 0), MatchRules::kRounds);
            EXPECT_EQ(CategoryScores(instance, bia).value("total_answers", 0), MatchRules::kRounds);
        }
        Step(10'000);
    }
}

// B goes away mid-match: Ana on A plays on to the end, Bia's rounds so far
// (the two played and the third, begun when B went) are booked once, and Bia
// signs in again on A.
TEST_P(ClusterTwoInstancesTest, WhenAnInstanceGoesTheOtherFinishesAndItsPlayersComeBack) {
    Human ana = SignIn(0, "ana@example.com", "Ana");
    Human bia = SignIn(1, "bia@example.com", "Bia");
    MeetInARoomOnA(ana, bia);
    PlayRound({&ana, &bia});
    PlayRound({&ana, &bia});
    servers_[1]->Stop();
    servers_[1].reset();
    for (int round = 2; round < MatchRules::kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        PlayRound({&ana});
    }
    const Json end = ana.socket->WaitFor("EndGame");
    ASSERT_TRUE(end.is_object());
    EXPECT_EQ(CategoryScores(0, ana).value("total_answers", 0), MatchRules::kRounds);
    constexpr int kBiaRounds = 3;
    EXPECT_EQ(CategoryScores(0, bia).value("total_answers", 0), kBiaRounds);
    // Bia's device reconnects through the balancer, which now has A only.
    TestSocketClient again(ports_[0]);
    again.Send("SetUser", bia.token);
    EXPECT_EQ(again.WaitFor("UserInfo").value("id", int64_t{0}), bia.id);
    Step(10'000);
    EXPECT_EQ(CategoryScores(0, bia).value("total_answers", 0), kBiaRounds);
}

// A goes away mid-match, the room with it: Bia, forwarded there from B, is
// still connected to B and plays her next match there.
TEST_P(ClusterTwoInstancesTest, WhenTheRoomsInstanceGoesItsForwardedPlayersStayOnTheirOwn) {
    Human ana = SignIn(0, "ana@example.com", "Ana");
    Human bia = SignIn(1, "bia@example.com", "Bia");
    MeetInARoomOnA(ana, bia);
    PlayRound({&ana, &bia});
    servers_[0]->Stop();
    servers_[0].reset();
    EXPECT_FALSE(bia.socket->Closed());
    bia.socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}});
    const Json lobby = bia.socket->WaitFor("LobbyInfo");
    ASSERT_TRUE(lobby.is_object());
    EXPECT_EQ(lobby["users"].size(), 1u);
    EXPECT_EQ(servers_[1]->Matches().rooms, 1u) << "a room of B's own";
}

// The room's instance dies after its invitation went out, before its entry
// ran out: the invitee's instance cannot reach it, and the invitee is told the
// invitation is void, as for a stale one, instead of waiting for nothing; a
// room of their own instance is theirs to enter then.
TEST_P(ClusterTwoInstancesTest, AnInvitationToAnInstanceThatCannotBeReachedIsRefused) {
    Human ana = SignIn(0, "ana@example.com", "Ana");
    Human bia = SignIn(1, "bia@example.com", "Bia");
    ana.socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}});
    ASSERT_TRUE(ana.socket->WaitFor("LobbyInfo").is_object());
    ana.socket->Send("SendInvites", Json{{"listIds", {std::to_string(bia.id)}}});
    const Json invite = bia.socket->WaitFor("ShowInvite");
    ASSERT_TRUE(invite.is_object());
    // A's entry now names a port where nothing listens, as after kill -9.
    server::RedisConnection redis(redisUrl_, "", 2000);
    redis.Command({"SET", prefix_ + "instance:" + names_[0], "ws://127.0.0.1:1/ws"});
    bia.socket->Send("EnterRoom",
                     Json{{"categoryId", kCategory}, {"inviteId", invite["inviteId"]}});
    const Json refusal = bia.socket->WaitFor("error");
    ASSERT_TRUE(refusal.is_object());
    EXPECT_EQ(refusal["type"], "NOTALLOWED");
    EXPECT_EQ(refusal["task"], "EnterRoom");
    bia.socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}});
    const Json lobby = bia.socket->WaitFor("LobbyInfo");
    ASSERT_TRUE(lobby.is_object());
    EXPECT_EQ(lobby["users"].size(), 1u);
    EXPECT_EQ(servers_[1]->Matches().rooms, 1u);
}

VORN_STORE_BACKENDS(ClusterTwoInstancesTest);

}  // namespace
}  // namespace server_test
