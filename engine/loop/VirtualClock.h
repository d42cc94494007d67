#pragma once

#include <cstdint>

#include "engine/loop/Clock.h"

namespace engine {

// A clock that only moves when told: tests Step() it before each frame and
// get exactly that frame time, never sleeping. The wall clock advances with
// it from a fixed start. Frame times are not capped (a step of 5 seconds is
// a frame of 5 seconds) unless SetMaximumDeltaTime() says otherwise.
class VirtualClock final : public Clock {
  public:
    // 2023-11-14 22:13:20 UTC unless told otherwise.
    static constexpr std::int64_t kDefaultUtcStart = 1'700'000'000'000;

    explicit VirtualClock(std::int64_t utcStartMilliseconds = kDefaultUtcStart);

    // Moves both readings on by `seconds` (negative steps are logged and ignored).
    void Step(double seconds);
    // Sets the wall clock to `milliseconds` from now on; the steady clock is untouched.
    void SetUtcMilliseconds(std::int64_t milliseconds);

    double GetSteadySeconds() const override { return steady_; }
    std::int64_t GetUtcMilliseconds() const override;

  private:
    double steady_ = 0.0;
    std::int64_t utcAtZero_ = 0;
};

}  // namespace engine
