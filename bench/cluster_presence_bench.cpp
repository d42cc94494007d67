// Presence look-up and invitation delivery through Redis against a bare
// Redis PING round trip, on a throw-away redis-server on the loopback. The
// look-up is one GET (ClusterPresence::Where); the delivery is one message
// through an instance's inbox (ClusterInbox::Send, a script that pushes and
// re-arms the list's expiry) until the inbox thread of the receiving
// instance has handed it over (its BLPOP woken), as an invitation goes from
// the inviter's instance to the invitee's.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

#include "bench/RatioReporter.h"
#include "bench/ShuffledRepetitions.h"
#include "bench/ThrowAwayService.h"
#include "engine/platform/Log.h"
#include "server/cluster/ClusterInbox.h"
#include "server/cluster/ClusterPresence.h"

namespace {

struct Setup {
    ThrowAwayService redis{"redis-test-server.sh"};
    std::unique_ptr<server::RedisConnection> connection;
    server::ClusterKeys keys{"bench:"};

    Setup() {
        engine::Log::SetEcho(false);
        if (!redis.Url().empty())
            connection.reset(new server::RedisConnection(redis.Url(), "", 2000));
    }
};

Setup* setup = nullptr;

void BM_RedisPing(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(setup->connection->Command({"PING"}));
}

void BM_PresenceLookup(benchmark::State& state) {
    server::ClusterPresence presence(*setup->connection, setup->keys, "a", 60);
    presence.Online(42);
    for (auto _ : state) benchmark::DoNotOptimize(presence.Where(42));
}

void BM_InvitationDelivery(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable arrived;
    int64_t received = 0;
    server::ClusterInbox inbox(setup->redis.Url(), "", setup->keys, "b", [&](std::string) {
        std::lock_guard lock(mutex);
        ++received;
        arrived.notify_all();
    });
    inbox.Start();
    const std::string invite =
        R"({"to":42,"task":"ShowInvite","payload":{"categoryId":1,"name":"Ana","inviteId":)"
        R"("0123456789abcdef0123456789abcdef"},"room":"a/17"})";
    int64_t sent = 0;
    for (auto _ : state) {
        server::ClusterInbox::Send(*setup->connection, setup->keys, "b", invite);
        ++sent;
        std::unique_lock lock(mutex);
        arrived.wait(lock, [&] { return received == sent; });
    }
    inbox.Stop();
}

BENCHMARK(BM_RedisPing)->UseRealTime();
BENCHMARK(BM_PresenceLookup)->UseRealTime();
BENCHMARK(BM_InvitationDelivery)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!InitializeWithShuffledRepetitions(argc, argv, 5)) return 1;
    Setup s;
    if (!s.connection) {
        std::printf("cluster_presence_bench skipped: %s\n", s.redis.Skipped().c_str());
        return 0;
    }
    setup = &s;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_PresenceLookup", "BM_RedisPing");
    reporter.PrintRatio("BM_InvitationDelivery", "BM_RedisPing");
    benchmark::Shutdown();
    setup = nullptr;
    return 0;
}
