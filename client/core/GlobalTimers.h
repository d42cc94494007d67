#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace engine {
class AnimationPlayer;
}

namespace vorn {

// Global: deferred calls and frame-stepped values. Every call returns at
// once and creates one engine frame task (or end-of-frame callback); the
// callback runs later on the main thread, never before the call returned.
// Tasks are never cancelled: a callback whose screen has closed still runs,
// so callbacks check the state they act on.
class GlobalTimers {
  public:
    using Action = std::function<void()>;

    // Calls `a` once `time` seconds of real time have passed: the engine's
    // time scale does not slow it down. A time of 0 (or less) calls it in
    // the next frame-task phase. The time comes first, as in every timer
    // here: what is waited for, then what runs.
    static void Wait(float time, Action a);
    // Calls `a` at the end of the current frame (of the next one when called
    // during the end-of-frame phase or between frames).
    static void WaitFrame(Action a);
    // Every frame the elapsed frame time t (scaled) grows by the frame's
    // duration and `a(t / time)` is called; the frame t reaches `time`,
    // `call` runs after it. The last value is never below 1 and may slightly
    // exceed it: frame times are floats, so a t within a hundred-thousandth
    // of `time` counts as there and gives 1. A time of 0 or less (or NaN)
    // gives a(1) and `call` in the first frame. This is the one frame-time
    // loop of the app: the tweens (CoreExtension::MoveTo and the others)
    // step through it, and so do the few animations whose curve the screens
    // compute themselves (eased with GlobalEasing or their own formula);
    // everything else animates with clips.
    static void DoWhile(std::function<void(float)> a, float time, Action call = nullptr);
    // Waits for the clip `anim` is playing (its last enabled state, taken
    // now): calls `a` in the first frame in which that state's time has
    // reached its length, the state is disabled or gone, or the player is
    // destroyed. A later WaitAnim on the same player ends this one at its
    // next check. When nothing is playing (or `anim` is null) `a` runs in
    // the next frame rather than never.
    static void WaitAnim(engine::AnimationPlayer* anim, Action a);

    // The token of the latest WaitAnim on each player (by instance id); the
    // entry goes when that wait ends.
    static const std::map<std::uint64_t, std::int32_t>& checkAnim();

    // Back to the start state: no tokens. Tasks already handed to the
    // engine stay there (Engine::Reset() drops them).
    static void Reset();
};

}  // namespace vorn
