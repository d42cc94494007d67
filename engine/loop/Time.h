#pragma once

#include <cstdint>

namespace engine {

// Short forms of the engine clock's readings (Loop::GetClock()).
class Time {
  public:
    static float GetDeltaTime();
    static float GetUnscaledDeltaTime();
    static double GetTime();
    static double GetUnscaledTime();
    static std::int64_t GetFrameCount();
    static float GetTimeScale();
    static void SetTimeScale(float scale);
    static double GetRealtimeSinceStartup();
    static std::int64_t GetUtcMilliseconds();
};

}  // namespace engine
