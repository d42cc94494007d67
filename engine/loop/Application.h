#pragma once

namespace engine {

// The application's state as the platform reports it (a window closed,
// focus lost, the app sent to the background), kept below the frame loop so
// that the window and other platform layers can report it. Engine (app/)
// reads the quit request and offers the same calls.
class Application {
  public:
    // Asks the frame loop to stop after the current frame.
    static void Quit();
    static bool IsQuitRequested();

    // Forwarded to every enabled behaviour when the value changes. Pausing
    // (the app going to the background) also saves the preferences.
    static void SetFocus(bool hasFocus);
    static bool HasFocus();
    static void SetPaused(bool paused);
    static bool IsPaused();

    // Back to the start state: focused, not paused, no quit asked.
    static void Reset();
};

}  // namespace engine
