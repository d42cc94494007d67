#pragma once

#include <cstdint>
#include <string>

namespace vorn {

// Times of the dashboard: milliseconds since 1970 UTC shown in the device's
// time zone.
class DashboardTime {
  public:
    // "dd/MM/yyyy HH:mm" in local time.
    static std::string Format(std::int64_t jsTime);
};

}  // namespace vorn
