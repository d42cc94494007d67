#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Clock;

// The parts of a frame, in order.
enum class FramePhase {
    Input,       // platform events, transports: what the frame reacts to
    Update,      // Start() for new behaviours, then Update() of every enabled one
    Tasks,       // per-frame tasks: timers, waits, tweens
    LateUpdate,  // LateUpdate() of every enabled behaviour
    EndOfFrame,  // end-of-frame callbacks
    Save,        // saves of what changed, after every end-of-frame callback; then the
                 // preferences and the deferred destroys
    Draw,        // the renderer
};

// What the frame loop (Engine, in app/) runs and what every module below it
// needs of it: the hooks of each phase, the per-frame tasks, the end-of-frame
// callbacks and the injected clock. Lists run in registration order; what is
// added while a list runs waits for the next frame, what is removed is not
// called again.
class Loop {
  public:
    using HookId = std::uint64_t;

    // Runs `hook` in `phase` every frame until RemoveHook().
    static HookId AddHook(FramePhase phase, std::function<void()> hook);
    // Runs `step` in the Tasks phase every frame while it returns true.
    static HookId AddFrameTask(std::function<bool()> step);
    // Runs `callback` once, at the end of the current frame (of the next one
    // when called during the end-of-frame phase, or between frames).
    static HookId AtEndOfFrame(std::function<void()> callback);
    // False when the id is not (or no longer) registered.
    static bool RemoveHook(HookId id);

    // The frame loop's side: runs the hooks of one phase, and marks the
    // frame running (a nested frame is refused by the loop).
    static void RunHooks(FramePhase phase);
    static void SetInFrame(bool inFrame);
    static bool IsInFrame();

    // Null is logged and ignored.
    static void SetClock(std::shared_ptr<Clock> clock);
    static Clock& GetClock();
    // Shared, so that a frame keeps its clock alive when a hook swaps it.
    static std::shared_ptr<Clock> ShareClock();

    // Back to the start state: no hooks, a fresh RealClock, not in a frame.
    static void Reset();
};

}  // namespace engine
