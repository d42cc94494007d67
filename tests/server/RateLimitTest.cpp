/*
 * Exercises a per-key request counter and a log throttle with made-up times passed in by the
 * caller, so whole windows go by without sleeping. Both are checked at the last moment of an
 * interval and at the first moment after it. The throttle is observed through the process-wide log
 * listener, which the test installs first and removes last.
 */
#include "server/util/RateLimit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "server/util/LogThrottle.h"

namespace server_test {
namespace {

using server::RateLimit;

TEST(RateLimitTest, CountsEachKeyInItsOwnWindow) {
    RateLimit limit(2, 1000);
    EXPECT_TRUE(limit.Allow("a", 0));
    EXPECT_TRUE(limit.Allow("a", 10));
    EXPECT_FALSE(limit.Allow("a", 20));
    // The window opened at 0 and lasts 1000 ms, so at 20 there are 1000 - 20 = 980 left.
    EXPECT_EQ(limit.RetryAfterMs("a", 20), 980);
    EXPECT_TRUE(limit.Allow("b", 20)) << "keys are apart";
    EXPECT_FALSE(limit.Allow("a", 999));
    EXPECT_TRUE(limit.Allow("a", 1000)) << "a new window";
    EXPECT_EQ(limit.RetryAfterMs("a", 1000), 0);
    // A clock that went back does not lock a key out.
    EXPECT_TRUE(limit.Allow("b", 5));
}

TEST(RateLimitTest, FinishedWindowsArePrunedAsKeysPileUp) {
    RateLimit limit(1, 1000);
    for (int i = 0; i < 5000; ++i) limit.Allow("device-" + std::to_string(i), 0);
    EXPECT_EQ(limit.KeyCount(), 5000u) << "live windows stay";
    // Later, new keys push the finished ones out.
    for (int i = 0; i < 5000; ++i) limit.Allow("later-" + std::to_string(i), 5000);
    // 10,000 different keys were seen, but the first 5000 windows ended at 1000.
    EXPECT_EQ(limit.KeyCount(), 5000u);
    EXPECT_FALSE(limit.Allow("later-1", 5001)) << "live windows stay";
}

TEST(LogThrottleTest, OneLinePerIntervalWithTheCountLeftOut) {
    std::vector<std::string> lines;
    engine::Log::SetEcho(false);
    engine::Log::SetListener([&](engine::LogLevel, const std::string& message, const std::string&) {
        lines.push_back(message);
    });
    server::LogThrottle throttle(10'000);
    for (int i = 0; i < 1000; ++i) throttle.Warning("accept failed", 5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "accept failed");
    throttle.Warning("accept failed", 10'004);
    EXPECT_EQ(lines.size(), 1u);
    throttle.Warning("accept failed", 10'005);
    ASSERT_EQ(lines.size(), 2u);
    // 999 repeats at time 5 plus the one at 10'004 make 1000.
    EXPECT_EQ(lines[1], "accept failed (1000 more since the last report)");
    engine::Log::Reset();
}

}  // namespace
}  // namespace server_test
