/*
 * Drives a pool that runs jobs on its own threads and hands each answer to an io_context run by
 * the test thread. No callback fires until that thread calls run or run_one, so a test can fill
 * the pool to its limits first and count exactly. The work guard keeps the context going while a
 * job is still on a pool thread and nothing is queued yet.
 */
#include "server/auth/HashPool.h"

#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace server_test {
namespace {

TEST(HashPoolTest, ResultsAndFailuresComeBackOnTheIoThread) {
    boost::asio::io_context io;
    auto guard = boost::asio::make_work_guard(io);
    server::HashPool pool(io.get_executor(), 2, 8, 8);
    const std::thread::id ioThread = std::this_thread::get_id();

    int answered = 0;
    std::string value;
    std::string failure;
    auto finished = [&] {
        EXPECT_EQ(std::this_thread::get_id(), ioThread);
        // The second answer drops the guard, which lets io.run() return; a lost answer would leave
        // the test waiting there.
        if (++answered == 2) guard.reset();
    };
    using Admission = server::HashPool::Admission;
    ASSERT_EQ(pool.Run(
                  "a",
                  [ioThread] {
                      EXPECT_NE(std::this_thread::get_id(), ioThread);
                      return std::string("hash");
                  },
                  [&](server::HashPool::Result<std::string> result) {
                      value = result.Get();
                      finished();
                  }),
              Admission::Accepted);
    ASSERT_EQ(pool.Run(
                  "a", []() -> int { throw std::runtime_error("no entropy"); },
                  [&](server::HashPool::Result<int> result) {
                      try {
                          // Get rethrows here, on the I/O thread, what the job threw on a pool
                          // thread.
                          result.Get();
                      } catch (const std::runtime_error& e) {
                          failure = e.what();
                      }
                      finished();
                  }),
              Admission::Accepted);
    io.run();
    EXPECT_EQ(value, "hash");
    EXPECT_EQ(failure, "no entropy");
    EXPECT_EQ(pool.Pending(), 0u);
}

TEST(HashPoolTest, BoundsTheQueueAndEachKeysShareOfIt) {
    boost::asio::io_context io;
    auto guard = boost::asio::make_work_guard(io);  // answers come from the pool's thread
    server::HashPool pool(io.get_executor(), 1, 3, 2);
    using Admission = server::HashPool::Admission;
    // Touched only by callbacks on this thread, so it needs no lock.
    std::vector<std::string> done;
    auto job = [&](const std::string& key) {
        return pool.Run(
            key, [] { return 0; },
            [&done, key](server::HashPool::Result<int>) { done.push_back(key); });
    };
    EXPECT_EQ(job("10.0.0.1"), Admission::Accepted);
    EXPECT_EQ(job("10.0.0.1"), Admission::Accepted);
    EXPECT_EQ(job("10.0.0.1"), Admission::KeyFull) << "one address, two at a time";
    // Admits asks without taking a slot: two of three are held, and the job after it still gets
    // the third.
    EXPECT_EQ(pool.Admits("10.0.0.2"), Admission::Accepted);
    EXPECT_EQ(job("10.0.0.2"), Admission::Accepted);
    // This key holds nothing yet, so only the total of three can refuse it.
    EXPECT_EQ(job("10.0.0.3"), Admission::QueueFull) << "three in all";
    // Answers free the slots, on the I/O thread.
    while (done.size() < 3) io.run_one();
    EXPECT_EQ(pool.Pending(), 0u);
    EXPECT_EQ(job("10.0.0.1"), Admission::Accepted);
    EXPECT_EQ(job("10.0.0.1"), Admission::Accepted);
    while (done.size() < 5) io.run_one();
}

}  // namespace
}  // namespace server_test
