#pragma once

#include <cstdint>

namespace engine {

// The engine's time: frame times (scaled by the time scale and unscaled),
// time since start, frame count, and two readings of now, a steady clock and
// the wall clock. The frame loop calls BeginFrame() once per frame; the
// frame values then hold still for the whole frame. A subclass supplies the
// two readings: RealClock for the app, VirtualClock for tests.
class Clock {
  public:
    virtual ~Clock() = default;

    // Starts a frame: the time since the last one becomes the frame time.
    void BeginFrame();

    // Frame time in seconds, times the time scale.
    float GetDeltaTime() const { return deltaTime_; }
    float GetUnscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Sums of the frame times so far, this frame's included.
    double GetTime() const { return time_; }
    double GetUnscaledTime() const { return unscaledTime_; }
    // Frames begun so far: 1 during the first frame.
    std::int64_t GetFrameCount() const { return frameCount_; }
    float GetTimeScale() const { return timeScale_; }
    // From the next frame on. Negative values are logged and taken as 0.
    void SetTimeScale(float scale);
    // A longer gap between frames (a stall, a debugger) counts as this much.
    float GetMaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds);
    // Steady seconds since the clock was made, read now (not frame-bound).
    double GetRealtimeSinceStartup() const { return GetSteadySeconds() - startSteady_; }

    // Monotonic seconds from an arbitrary origin.
    virtual double GetSteadySeconds() const = 0;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t GetUtcMilliseconds() const = 0;

  protected:
    Clock() = default;
    // Takes the current readings as the start; subclasses call it once
    // their readings work (from their constructor).
    void Restart();

  private:
    double startSteady_ = 0.0;
    double lastSteady_ = 0.0;
    float deltaTime_ = 0.f;
    float unscaledDeltaTime_ = 0.f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    std::int64_t frameCount_ = 0;
    float timeScale_ = 1.f;
    float maximumDeltaTime_ = 1.f / 3.f;
};

}  // namespace engine
