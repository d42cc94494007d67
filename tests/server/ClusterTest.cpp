#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "server/cluster/ClusterInbox.h"
#include "server/cluster/ClusterKeys.h"
#include "server/cluster/ClusterLink.h"
#include "server/cluster/ClusterPresence.h"
#include "server/cluster/RoomDirectory.h"
#include "tests/server/ClusterFixture.h"

namespace server_test {
namespace {

using server::ClusterError;
using server::RedisAddress;

TEST(ClusterAddressTest, ReadsRedisAddresses) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        int database;
        const char* password;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6380", "127.0.0.1", 6380, 0, ""},
        {"redis://cache", "cache", 6379, 0, ""},
        {"redis://:s3cret@cache:7000/2", "cache", 7000, 2, "s3cret"},
        {"redis://user:p@ss@cache/1", "cache", 6379, 1, "p@ss"},
    };
    for (const Case& c : cases) {
        const RedisAddress a = RedisAddress::Parse(c.url);
        EXPECT_EQ(a.host, c.host) << c.url;
        EXPECT_EQ(a.port, c.port) << c.url;
        EXPECT_EQ(a.database, c.database) << c.url;
        EXPECT_EQ(a.password, c.password) << c.url;
    }
    for (const char* bad : {"http://cache", "redis://", "redis://cache:0", "redis://cache:99999",
                            "redis://cache:x", "redis://:pw@cache/zz", "redis://cache/-1"}) {
        try {
            RedisAddress::Parse(bad);
            ADD_FAILURE() << bad << " was taken";
        } catch (const ClusterError& e) {
            EXPECT_EQ(std::string(e.what()).find("pw"), std::string::npos) << e.what();
        }
    }
}

using ClusterTest = ClusterFixture;

TEST_F(ClusterTest, PresenceNamesTheNewestInstanceAndExpires) {
    auto redis = Connect();
    const std::string a = FreshName("a"), b = FreshName("b");
    const server::ClusterKeys keys(FreshName("test") + ":");
    server::ClusterPresence onA(*redis, keys, a, 30), onB(*redis, keys, b, 30);
    const int64_t user = FreshUserId();
    EXPECT_FALSE(onA.Where(user));
    onA.Online(user);
    EXPECT_EQ(onB.Where(user), a);
    // The user opens the game on the other instance too: the newest wins,
    // and the first instance's goodbye leaves it.
    onB.Online(user);
    onA.Offline(user);
    EXPECT_EQ(onA.Where(user), b);
    // An entry lasts its time to live unless refreshed: a dead instance's
    // users go offline by themselves.
    const auto ttl = redis->Command({"TTL", keys.User(user)});
    EXPECT_GT(ttl.integer, 0);
    EXPECT_LE(ttl.integer, 30);
    onB.Offline(user);
    EXPECT_FALSE(onA.Where(user));
}

TEST_F(ClusterTest, ARoomIsHeldByTheFirstInstanceThatClaimsIt) {
    auto redis = Connect();
    const std::string a = FreshName("a"), b = FreshName("b");
    const server::ClusterKeys keys(FreshName("test") + ":");
    server::RoomDirectory onA(*redis, keys, a, 30), onB(*redis, keys, b, 30);
    const std::string owner = FreshName("owner");
    EXPECT_EQ(onA.Claim(owner), a);
    EXPECT_EQ(onB.Claim(owner), a) << "the second instance is told where the room is";
    EXPECT_TRUE(onA.Renew(owner));
    EXPECT_FALSE(onB.Renew(owner));
    onB.Release(owner);  // not B's to release
    EXPECT_EQ(onB.HolderOf(owner), a);
    onA.Release(owner);
    EXPECT_FALSE(onB.HolderOf(owner));
    EXPECT_EQ(onB.Claim(owner), b);
}

// Collects the messages an inbox hands over, for a test to wait on.
class Received {
  public:
    void Add(std::string message) {
        std::lock_guard lock(mutex_);
        messages_.push_back(std::move(message));
        arrived_.notify_all();
    }
    // The messages once there are `count` (or what came within a generous
    // limit, which only a failing test reaches).
    std::vector<std::string> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(20),
                          [&] { return messages_.size() >= count; });
        return messages_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> messages_;
};

TEST_F(ClusterTest, InboxHandsOverMessagesInOrderWhateverTheyHold) {
    auto redis = Connect();
    const std::string b = FreshName("b");
    const std::vector<std::string> sent{"{\"task\":\"ShowInvite\"}", "*3\r\n$3\r\nDEL\r\n",
                                        std::string("zero\0byte", 9), ""};
    const server::ClusterKeys keys(FreshName("test") + ":");
    // Sent before the reader starts: the list keeps them.
    server::ClusterInbox::Send(*redis, keys, b, sent[0]);
    Received received;
    server::ClusterInbox inbox(url_, "", keys, b,
                               [&](std::string m) { received.Add(std::move(m)); });
    inbox.Start();
    for (std::size_t i = 1; i < sent.size(); ++i)
        server::ClusterInbox::Send(*redis, keys, b, sent[i]);
    EXPECT_EQ(received.WaitFor(sent.size()), sent);
    // Stopping ends a read that is waiting; what comes later waits for the next reader.
    inbox.Stop();
    server::ClusterInbox::Send(*redis, keys, b, "later");
    EXPECT_EQ(redis->Command({"LLEN", keys.Inbox(b)}).integer, 1);
    const auto ttl = redis->Command({"TTL", keys.Inbox(b)});
    EXPECT_GT(ttl.integer, 0);
    EXPECT_LE(ttl.integer, server::ClusterInbox::kKeepSeconds);
}

TEST_F(ClusterTest, AnInstanceIsFoundByItsEntryUntilItLeaves) {
    server::ClusterConfig config;
    config.redisUrl = url_;
    config.instance = FreshName("a");
    config.address = "ws://127.0.0.1:1234/ws";
    config.keyPrefix = FreshName("test") + ":";
    server::ClusterLink a(config);
    config.instance = FreshName("b");
    config.address = "ws://127.0.0.1:5678/ws";
    server::ClusterLink b(config);
    EXPECT_EQ(b.AddressOf(a.Instance()), "ws://127.0.0.1:1234/ws");
    a.Presence().Online(7);
    EXPECT_EQ(b.ElsewhereOf(7), a.Instance());
    EXPECT_FALSE(a.ElsewhereOf(7)) << "not elsewhere for the instance the user is on";
    a.Leave();
    EXPECT_FALSE(b.AddressOf(a.Instance()));
    EXPECT_EQ(b.AddressOf(b.Instance()), "ws://127.0.0.1:5678/ws");
}

// Writing to a connection that is shut down raises SIGPIPE, which would end
// the whole server: a command fails with an error instead.
TEST_F(ClusterTest, ACommandOnAClosedConnectionFailsWithoutEndingTheProcess) {
    auto redis = Connect();
    EXPECT_EQ(redis->Command({"PING"}).text, "PONG");
    redis->Interrupt();
    EXPECT_THROW(redis->Command({"PING"}), ClusterError);
    EXPECT_THROW(redis->Command({"PING"}), ClusterError);
}

TEST_F(ClusterTest, ConnectionFailuresSayWhereAndNeverThePassword) {
    try {
        server::RedisConnection("redis://127.0.0.1:1", "", 500);
        ADD_FAILURE() << "connected to port 1";
    } catch (const ClusterError& e) {
        EXPECT_NE(std::string(e.what()).find("127.0.0.1:1"), std::string::npos) << e.what();
    }
    // The test server has no password: Redis refuses one.
    try {
        server::RedisConnection(url_, "hunter2-secret", 2000);
        ADD_FAILURE() << "a password the server does not have was taken";
    } catch (const ClusterError& e) {
        EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace server_test
