// The millisecond clock: conversions both ways, the engine's wall clock, and
// the local time stamp of log lines.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "client/core/Global.h"
#include "tests/client/core/GlobalTestBase.h"

using namespace vorn;

namespace {

using namespace std::chrono;

// Checks the conversions between system time and 64-bit millisecond counts, then the text stamp
// built from the same clock. The tests move the fixture's virtual clock with Frame and
// SetUtcMilliseconds, so results are exact and do not depend on the machine's time. The stamp test
// also fixes the process time zone and puts it back afterwards.
class GlobalClockTest : public vorn::test::GlobalTest {};

TEST_F(GlobalClockTest, GetJsTimeOfADateCountsWholeMillisecondsSince1970Utc) {
    const sys_days epoch = 1970y / January / 1;
    struct Case {
        const char* name;
        system_clock::time_point date;
        std::int64_t expected;
    };
    // Fractions are cut towards zero on both sides of the epoch: -1500 microseconds gives -1,
    // where rounding down would give -2.
    const Case cases[] = {
        {"epoch", epoch, 0},
        {"one second", epoch + 1s, 1000},
        {"sub-millisecond part dropped", epoch + 1500us, 1},
        {"before 1970, towards 1970", epoch - 1500us, -1},
        {"a day in 2023", sys_days{2023y / November / 14} + 22h + 13min + 20s, 1'700'000'000'000},
        {"leap day", sys_days{2024y / February / 29} + 12h + 345ms, 1'709'208'000'345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Global::GetJsTime(c.date), c.expected);
    }
    // Any precision of system time.
    EXPECT_EQ(Global::GetJsTime(sys_seconds{epoch + 2s}), 2000);
}

TEST_F(GlobalClockTest, JsTimeToUTCDateTimeIsTheInverse) {
    for (std::int64_t js :
         {std::int64_t{0}, std::int64_t{1000}, std::int64_t{-1}, std::int64_t{1'709'208'000'345}}) {
        SCOPED_TRACE(js);
        EXPECT_EQ(Global::GetJsTime(Global::JsTimeToUTCDateTime(js)), js);
    }
    const auto date = Global::JsTimeToUTCDateTime(1'709'208'000'345);
    EXPECT_EQ(year_month_day{floor<days>(date)}, 2024y / February / 29);
    EXPECT_EQ(date - floor<days>(date), 12h + 345ms);
}

TEST_F(GlobalClockTest, GetJsTimeReadsTheEngineWallClock) {
    EXPECT_EQ(Global::GetJsTime(), engine::VirtualClock::kDefaultUtcStart);
    // A quarter of a second has an exact binary value, so the clock moves by exactly 250 ms.
    Frame(0.25);
    EXPECT_EQ(Global::GetJsTime(), engine::VirtualClock::kDefaultUtcStart + 250);
    clock->SetUtcMilliseconds(1000);
    EXPECT_EQ(Global::GetJsTime(), 1000);
}

// Local time in a zone three hours behind UTC, without a time zone database.
class ReadableTimeTest : public GlobalClockTest {
  protected:
    void SetUp() override {
        GlobalClockTest::SetUp();
        // Copied into a string because setenv may invalidate the pointer getenv returned.
        if (const char* tz = getenv("TZ")) savedTz = tz;
        // In a POSIX zone string a positive offset lies west of UTC, so 3 means UTC-3.
        setenv("TZ", "BRT3", 1);
        tzset();
    }
    void TearDown() override {
        if (savedTz) {
            setenv("TZ", savedTz->c_str(), 1);
        } else {
            // A variable that was not set is removed again, not left behind as an empty one.
            unsetenv("TZ");
        }
        tzset();
        GlobalClockTest::TearDown();
    }
    std::optional<std::string> savedTz;
};

TEST_F(ReadableTimeTest, LocalTimeWithMillisecondsAndTheFrame) {
    EXPECT_EQ(Global::ReadableTime(), "19:13:20.000 F:0");
    Frame(0.125);
    EXPECT_EQ(Global::ReadableTime(), "19:13:20.125 F:1");
    // A time before the epoch has to be split by rounding down: -1 ms is second -1 plus 999 ms,
    // not second 0 minus 1 ms.
    clock->SetUtcMilliseconds(-1);  // 1969-12-31 23:59:59.999 UTC
    EXPECT_EQ(Global::ReadableTime(), "20:59:59.999 F:1");
    // The three hours cancel the zone offset and leave 61.007 seconds past local midnight. Setting
    // the clock does not advance the frame number.
    clock->SetUtcMilliseconds(3 * 3600 * 1000 + 61'007);
    EXPECT_EQ(Global::ReadableTime(), "00:01:01.007 F:1");
}

}  // namespace
