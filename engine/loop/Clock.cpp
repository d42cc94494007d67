/*
 * Turns a subclass's steady reading into frame times: BeginFrame() measures the gap since the
 * previous reading, caps it, scales it and adds both forms to the running totals.
 */
#include "engine/loop/Clock.h"

#include <algorithm>
#include <string>

#include "engine/platform/Log.h"

namespace engine {

void Clock::Restart() {
    startSteady_ = GetSteadySeconds();
    lastSteady_ = startSteady_;
    deltaTime_ = unscaledDeltaTime_ = 0.f;
    time_ = unscaledTime_ = 0.0;
    frameCount_ = 0;
}

void Clock::BeginFrame() {
    double now = GetSteadySeconds();
    double elapsed = std::max(0.0, now - lastSteady_);
    // Takes the full reading even when the gap is capped, so the excess is dropped, not carried
    // into the next frame.
    lastSteady_ = now;
    unscaledDeltaTime_ = static_cast<float>(std::min(elapsed, double{maximumDeltaTime_}));
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
    ++frameCount_;
}

void Clock::SetTimeScale(float scale) {
    // Written as a negation so that NaN, which fails the comparison, is caught too.
    if (!(scale >= 0.f)) {
        Log::Error("Clock: time scale " + std::to_string(scale) + " is not allowed; using 0");
        scale = 0.f;
    }
    timeScale_ = scale;
}

void Clock::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0.f)) {
        Log::Error("Clock: maximum frame time " + std::to_string(seconds) + " ignored");
        return;
    }
    maximumDeltaTime_ = seconds;
}

}  // namespace engine
