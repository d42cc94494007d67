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
    EndOfFrame,  // end-of-frame callbacks (storage saves), preferences, deferred destroys
    Draw,        // the renderer
};

// The frame loop. One frame runs the phases above; each phase first does the
// engine's own work for it, then runs the hooks registered for it in
// registration order. Hooks added during a phase start with the next frame's.
// The clock is injected: a RealClock by default, a VirtualClock in tests,
// which step it and call RunFrame() themselves.
class Engine {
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

    // One frame. Logged and ignored when called from inside a frame.
    static void RunFrame();
    static bool IsInFrame();

    // The app's loop: frames at the target frame rate until Quit(), then Shutdown().
    static void Run();
    // Asks Run() to stop after the current frame.
    static void Quit();
    static bool IsQuitRequested();
    // OnApplicationQuit() to every enabled behaviour, preferences saved, every
    // scene unloaded (OnDisable, OnDestroy).
    static void Shutdown();

    // Forwarded to every enabled behaviour when the value changes. Pausing
    // (the app going to the background) also saves the preferences.
    static void SetFocus(bool hasFocus);
    static bool HasFocus();
    static void SetPaused(bool paused);
    static bool IsPaused();

    // Frames per second Run() aims at; 0 or less runs unpaced.
    static void SetTargetFrameRate(int framesPerSecond);
    static int GetTargetFrameRate();

    static void SetClock(std::shared_ptr<Clock> clock);
    static Clock& GetClock();

    // Back to the start state: no hooks, a fresh RealClock, 60 frames per
    // second, focused, not paused, no quit asked. The scene world has its own
    // Reset().
    static void Reset();
};

}  // namespace engine
