#include "server/auth/HashPool.h"

#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <stdexcept>
#include <string>
#include <thread>

namespace server_test {
namespace {

TEST(HashPoolTest, ResultsAndFailuresComeBackOnTheIoThread) {
    boost::asio::io_context io;
    auto guard = boost::asio::make_work_guard(io);
    server::HashPool pool(io.get_executor(), 2, 8);
    const std::thread::id ioThread = std::this_thread::get_id();

    int answered = 0;
    std::string value;
    std::string failure;
    auto finished = [&] {
        EXPECT_EQ(std::this_thread::get_id(), ioThread);
        if (++answered == 2) guard.reset();
    };
    ASSERT_TRUE(pool.Run(
        [ioThread] {
            EXPECT_NE(std::this_thread::get_id(), ioThread);
            return std::string("hash");
        },
        [&](server::HashPool::Result<std::string> result) {
            value = result.Get();
            finished();
        }));
    ASSERT_TRUE(pool.Run([]() -> int { throw std::runtime_error("no entropy"); },
                         [&](server::HashPool::Result<int> result) {
                             try {
                                 result.Get();
                             } catch (const std::runtime_error& e) {
                                 failure = e.what();
                             }
                             finished();
                         }));
    io.run();
    EXPECT_EQ(value, "hash");
    EXPECT_EQ(failure, "no entropy");
    EXPECT_EQ(pool.Pending(), 0u);
}

}  // namespace
}  // namespace server_test
