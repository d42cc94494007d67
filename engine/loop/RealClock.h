#pragma once

#include "engine/loop/Clock.h"

namespace engine {

// The app's clock: std::chrono's steady and system clocks.
class RealClock final : public Clock {
  public:
    RealClock();
    double GetSteadySeconds() const override;
    std::int64_t GetUtcMilliseconds() const override;
};

}  // namespace engine
