/*
 * Takes the millisecond time and the log stamp from the same engine clock, so both follow it when
 * it is replaced or moved.
 */
#include "client/core/GlobalClock.h"

#include <time.h>

#include <cstdio>

#include "engine/app/Engine.h"
#include "engine/loop/Clock.h"

namespace vorn {

std::int64_t GlobalClock::GetJsTime() {
    return engine::Engine::GetClock().GetUtcMilliseconds();
}

GlobalClock::UtcDateTime GlobalClock::JsTimeToUTCDateTime(std::int64_t jsTime) {
    return UtcDateTime(std::chrono::milliseconds(jsTime));
}

std::string GlobalClock::ReadableTime() {
    const engine::Clock& clock = engine::Engine::GetClock();
    const std::int64_t now = clock.GetUtcMilliseconds();
    // Floor division, so that times before 1970 keep a positive millisecond part.
    std::int64_t seconds = now / 1000;
    std::int64_t millis = now % 1000;
    // The remainder takes the sign of the dividend: for now = -1, seconds is 0 and millis -1,
    // which become -1 and 999.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const time_t whole = static_cast<time_t>(seconds);
    tm local{};
    // Fills the caller's own tm, whereas localtime would return a buffer shared between calls.
    localtime_r(&whole, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d F:%lld", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(millis),
                  static_cast<long long>(clock.GetFrameCount()));
    return text;
}

}  // namespace vorn
