#include "client/dashboard/DashboardTime.h"

#include <cstdio>
#include <ctime>

namespace vorn {

std::string DashboardTime::Format(std::int64_t jsTime) {
    // Whole seconds towards the past, so a time before 1970 keeps its minute.
    std::int64_t seconds = jsTime / 1000;
    if (jsTime % 1000 < 0) --seconds;
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&whole, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

}  // namespace vorn
