#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vorn {

// Global: the clock. Times exchanged with the server or stored are whole
// milliseconds since 1970-01-01 00:00 UTC ("JS time"); the current time comes
// from the engine's wall clock, so tests on a virtual clock control it.
class GlobalClock {
  public:
    using UtcDateTime = std::chrono::sys_time<std::chrono::milliseconds>;

    // Now, in milliseconds since 1970 UTC.
    static std::int64_t GetJsTime();
    // The same for a given moment; system_clock times are UTC already.
    // Sub-millisecond parts are dropped towards 1970 (truncated), as the
    // server does.
    template <class Duration>
    static std::int64_t GetJsTime(std::chrono::sys_time<Duration> date) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch())
            .count();
    }
    // The UTC moment `jsTime` milliseconds after 1970-01-01 00:00 UTC.
    static UtcDateTime JsTimeToUTCDateTime(std::int64_t jsTime);
    // The engine's wall clock in local time as "HH:mm:ss.fff F:<frame>",
    // the frame being the engine's frame count: the stamp of log lines.
    static std::string ReadableTime();
};

}  // namespace vorn
