/*
 * Moves a hand-driven clock by chosen amounts and checks what is then read through Time: scaled
 * and unscaled deltas, their sums, the frame count and the wall clock. The system-backed clock
 * cannot be steered, so it is only held to loose bounds.
 */
#include "engine/loop/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "engine/loop/RealClock.h"
#include "engine/loop/Time.h"
#include "engine/loop/VirtualClock.h"
#include "tests/engine/EngineTestBase.h"

namespace {

using ClockTest = vorn::test::EngineTest;

TEST_F(ClockTest, StepsFrameByFrame) {
    struct Step {
        double seconds;
        float timeScale;  // set before the frame
        float delta;
        float unscaledDelta;
        double time;
        double unscaledTime;
    };
    // The delta is seconds times scale, and time adds up the deltas: 0.5 s at scale 0.5 adds 0.25.
    // Scale 0 holds time at 0.5 while unscaled time runs on to 1.75. The amounts are exact in
    // binary, so the sums carry no rounding error.
    const Step steps[] = {
        {0.25, 1.f, 0.25f, 0.25f, 0.25, 0.25},    {0.5, 0.5f, 0.25f, 0.5f, 0.5, 0.75},
        {1.0, 0.f, 0.f, 1.f, 0.5, 1.75},          {0.0, 2.f, 0.f, 0.f, 0.5, 1.75},
        {0.125, 2.f, 0.25f, 0.125f, 0.75, 1.875},
    };
    std::int64_t utcStart = clock->GetUtcMilliseconds();
    std::int64_t frame = 0;
    for (const Step& s : steps) {
        // This also advances the counter that the frame count is compared with below.
        SCOPED_TRACE(++frame);
        // Must come before the frame, whose delta is worked out with it.
        engine::Time::SetTimeScale(s.timeScale);
        Frame(s.seconds);
        EXPECT_FLOAT_EQ(engine::Time::GetDeltaTime(), s.delta);
        EXPECT_FLOAT_EQ(engine::Time::GetUnscaledDeltaTime(), s.unscaledDelta);
        EXPECT_DOUBLE_EQ(engine::Time::GetTime(), s.time);
        EXPECT_DOUBLE_EQ(engine::Time::GetUnscaledTime(), s.unscaledTime);
        EXPECT_EQ(engine::Time::GetFrameCount(), frame);
    }
    // 0.25 + 0.5 + 1 + 0.125 s; the time scale has no part in it.
    EXPECT_EQ(engine::Time::GetUtcMilliseconds() - utcStart, 1875);
    EXPECT_DOUBLE_EQ(engine::Time::GetRealtimeSinceStartup(), 1.875);
}

TEST_F(ClockTest, LimitsAndWallClock) {
    clock->SetMaximumDeltaTime(0.1f);
    Frame(5.0);  // a stall counts as the maximum
    EXPECT_FLOAT_EQ(engine::Time::GetUnscaledDeltaTime(), 0.1f);

    engine::Time::SetTimeScale(-1.f);
    // A negative scale is stored as 0 and logged as an error.
    EXPECT_EQ(engine::Time::GetTimeScale(), 0.f);
    EXPECT_TRUE(ErrorLogged("time scale"));

    clock->Step(-1.0);  // time does not run backwards
    // The 5 s stall counts here in full; the maximum cuts only the frame's delta.
    EXPECT_DOUBLE_EQ(clock->GetRealtimeSinceStartup(), 5.0);

    clock->SetUtcMilliseconds(1'000);
    clock->Step(1.0 / 512);                         // 1.953125 ms
    // 1000 + 1.953125 would give 1001 if the fraction were cut off.
    EXPECT_EQ(clock->GetUtcMilliseconds(), 1'002);  // rounded to the millisecond
}

TEST_F(ClockTest, RealClockReadsTheSystemClocks) {
    engine::RealClock real;
    auto systemMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // The two clocks are read at different moments, hence the 5 s of slack.
    EXPECT_NEAR(static_cast<double>(real.GetUtcMilliseconds()), static_cast<double>(systemMs),
                5000.0);
    double a = real.GetSteadySeconds();
    double b = real.GetSteadySeconds();
    // Two quick reads may return the same value.
    EXPECT_LE(a, b);
    real.BeginFrame();
    EXPECT_EQ(real.GetFrameCount(), 1);
    EXPECT_GE(real.GetUnscaledDeltaTime(), 0.f);
    EXPECT_LE(real.GetUnscaledDeltaTime(), real.GetMaximumDeltaTime());
}

}  // namespace
