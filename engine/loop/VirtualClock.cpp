/*
 * Keeps one steady time moved by hand and derives the wall clock from it as an offset plus the
 * elapsed milliseconds.
 */
#include "engine/loop/VirtualClock.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/platform/Log.h"

namespace engine {

VirtualClock::VirtualClock(std::int64_t utcStartMilliseconds) : utcAtZero_(utcStartMilliseconds) {
    SetMaximumDeltaTime(std::numeric_limits<float>::infinity());
    Restart();
}

void VirtualClock::Step(double seconds) {
    if (!(seconds >= 0.0)) {
        Log::Error("VirtualClock: step of " + std::to_string(seconds) + " s ignored");
        return;
    }
    steady_ += seconds;
}

void VirtualClock::SetUtcMilliseconds(std::int64_t milliseconds) {
    // With steady_ at 2.5, setting 10000 stores 7500, and the getter adds the 2500 back.
    utcAtZero_ = milliseconds - std::llround(steady_ * 1000.0);
}

std::int64_t VirtualClock::GetUtcMilliseconds() const {
    return utcAtZero_ + std::llround(steady_ * 1000.0);
}

}  // namespace engine
