#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/loop/Application.h"
#include "engine/loop/Loop.h"

namespace engine {

class Clock;

// The frame loop. One frame runs the phases of FramePhase; each phase first
// does the engine's own work for it, then runs the hooks registered for it in
// registration order. Hooks added during a phase start with the next frame's.
// The clock is injected: a RealClock by default, a VirtualClock in tests,
// which step it and call RunFrame() themselves.
//
// The hooks, the clock and the application state live below the modules
// that use them (engine/loop: Loop, Application); the calls here forward to
// them, for the app.
class Engine {
  public:
    using HookId = Loop::HookId;

    // Runs `hook` in `phase` every frame until RemoveHook().
    static HookId AddHook(FramePhase phase, std::function<void()> hook) {
        return Loop::AddHook(phase, std::move(hook));
    }
    // Runs `step` in the Tasks phase every frame while it returns true.
    static HookId AddFrameTask(std::function<bool()> step) {
        return Loop::AddFrameTask(std::move(step));
    }
    // Runs `callback` once, at the end of the current frame (of the next one
    // when called during the end-of-frame phase, or between frames).
    static HookId AtEndOfFrame(std::function<void()> callback) {
        return Loop::AtEndOfFrame(std::move(callback));
    }
    // False when the id is not (or no longer) registered.
    static bool RemoveHook(HookId id) { return Loop::RemoveHook(id); }

    // One frame. Logged and ignored when called from inside a frame.
    static void RunFrame();
    static bool IsInFrame() { return Loop::IsInFrame(); }

    // The app's loop: frames at the target frame rate until Quit(), then Shutdown().
    static void Run();
    // Asks Run() to stop after the current frame.
    static void Quit() { Application::Quit(); }
    static bool IsQuitRequested() { return Application::IsQuitRequested(); }
    // OnApplicationQuit() to every enabled behaviour, preferences saved, every
    // scene unloaded (OnDisable, OnDestroy).
    static void Shutdown();

    // Forwarded to every enabled behaviour when the value changes. Pausing
    // (the app going to the background) also saves the preferences.
    static void SetFocus(bool hasFocus) { Application::SetFocus(hasFocus); }
    static bool HasFocus() { return Application::HasFocus(); }
    static void SetPaused(bool paused) { Application::SetPaused(paused); }
    static bool IsPaused() { return Application::IsPaused(); }

    // Frames per second Run() aims at; 0 or less runs unpaced.
    static void SetTargetFrameRate(int framesPerSecond);
    static int GetTargetFrameRate();

    static void SetClock(std::shared_ptr<Clock> clock) { Loop::SetClock(std::move(clock)); }
    static Clock& GetClock() { return Loop::GetClock(); }

    // Back to the start state: no hooks, a fresh RealClock, 60 frames per
    // second, focused, not paused, no quit asked. The scene world has its own
    // Reset().
    static void Reset();
};

}  // namespace engine
