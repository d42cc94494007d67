#include "server/limits/AttemptLimiter.h"

#include <gtest/gtest.h>

#include "server/limits/SignInLimits.h"
#include "server/util/ClientAddress.h"

namespace server_test {
namespace {

using server::AttemptLimiter;

constexpr int64_t kSecond = 1000;
constexpr int64_t kMinute = 60 * kSecond;

class AttemptLimiterTest : public ::testing::Test {
  protected:
    int64_t now = 1'700'000'000'000;
    server::Clock clock{[this] { return now; }};
};

TEST_F(AttemptLimiterTest, GrowingDelayAfterTheFreeAttemptsUpToItsCap) {
    AttemptLimiter limiter(clock, {3, 15 * kMinute, 1 * kSecond, 8 * kSecond});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(limiter.WaitMs("ana"), 0) << i;
        limiter.Record("ana");
    }
    // Each further attempt doubles the wait: 1 s, 2 s, 4 s, then 8 s at most.
    for (int64_t expected : {1, 2, 4, 8, 8}) {
        EXPECT_EQ(limiter.WaitMs("ana"), expected * kSecond);
        EXPECT_EQ(limiter.WaitMs("bia"), 0) << "other keys are not held up";
        now += expected * kSecond - 1;
        EXPECT_EQ(limiter.WaitMs("ana"), 1);
        now += 1;
        EXPECT_EQ(limiter.WaitMs("ana"), 0);
        limiter.Record("ana");
    }
    // Forgotten a window after the last attempt; then the free ones again.
    now += 15 * kMinute;
    EXPECT_EQ(limiter.WaitMs("ana"), 0);
    for (int i = 0; i < 3; ++i) limiter.Record("ana");
    EXPECT_EQ(limiter.WaitMs("ana"), 1 * kSecond);
    // Forget clears at once (a successful sign-in).
    limiter.Forget("ana");
    EXPECT_EQ(limiter.WaitMs("ana"), 0);
}

TEST_F(AttemptLimiterTest, HardLimitWaitsUntilTheCountIsForgotten) {
    AttemptLimiter limiter(clock, {2, 60 * kMinute, 0, 0});
    limiter.Record("10.0.0.1");
    now += 10 * kMinute;
    limiter.Record("10.0.0.1");
    EXPECT_EQ(limiter.WaitMs("10.0.0.1"), 60 * kMinute);
    now += 59 * kMinute;
    EXPECT_EQ(limiter.WaitMs("10.0.0.1"), 1 * kMinute);
    now += 1 * kMinute;
    EXPECT_EQ(limiter.WaitMs("10.0.0.1"), 0);
    limiter.Record("10.0.0.1");
    EXPECT_EQ(limiter.WaitMs("10.0.0.1"), 0) << "a fresh count";
}

TEST_F(AttemptLimiterTest, AFloodOfNewKeysStaysWithinTheKeyBound) {
    AttemptLimiter limiter(clock, {1, 15 * kMinute, 0, 0}, 100);
    limiter.Record("victim");
    for (int i = 0; i < 1000; ++i) {
        now += 1;
        limiter.Record("key" + std::to_string(i));
        ASSERT_LE(limiter.Size(), 100u);
    }
    // The newest counts survive; the oldest went first.
    EXPECT_GT(limiter.WaitMs("key999"), 0);
    EXPECT_EQ(limiter.WaitMs("victim"), 0);
    // Counts whose window passed go before any live one.
    now += 15 * kMinute;
    for (int i = 0; i < 100; ++i) limiter.Record("fresh" + std::to_string(i));
    EXPECT_EQ(limiter.Size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_GT(limiter.WaitMs("fresh" + std::to_string(i)), 0) << i;
}

// Every per-address limit (sign-ins, reset codes, log uploads) counts by this key.
TEST(ClientAddressTest, AddressKeys) {
    struct Case {
        const char* address;
        const char* key;
    };
    const Case cases[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"::ffff:203.0.113.7", "203.0.113.7"},  // a v4 client on a v6 socket
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff::1", "2001:db8:1:2::/64"},  // same network, same key
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},       // the next network, another
        {"10.0.0.2", "10.0.0.2"},
        {"::1", "::/64"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server::ClientAddressKey(c.address), c.key) << c.address;
    }
}

}  // namespace
}  // namespace server_test
