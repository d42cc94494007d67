#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "client/dashboard/DashboardTime.h"

namespace vorn::test {
namespace {

// Sets the process's time zone for one test and puts the old one back.
class TimeZone {
  public:
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

TEST(DashboardTimeTest, TimesAreShownInTheDevicesTimeZone) {
    constexpr int64_t kNewYear2020 = 1577836800000;  // 2020-01-01 00:00 UTC
    struct Case {
        const char* tz;
        int64_t jsTime;
        const char* shown;
    };
    const Case cases[] = {
        {"UTC0", kNewYear2020, "01/01/2020 00:00"},
        // Three hours behind UTC: the evening before.
        {"BRT3", kNewYear2020, "31/12/2019 21:00"},
        {"BRT3", kNewYear2020 + 59'999, "31/12/2019 21:00"},
        {"JST-9", kNewYear2020 + 90 * 60'000, "01/01/2020 10:30"},
        // Before 1970 the minute is not rounded towards 1970.
        {"UTC0", -1, "31/12/1969 23:59"},
    };
    for (const Case& c : cases) {
        TimeZone zone(c.tz);
        EXPECT_EQ(DashboardTime::Format(c.jsTime), c.shown) << c.tz << " " << c.jsTime;
    }
}

}  // namespace
}  // namespace vorn::test
