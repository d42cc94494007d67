/*
 * Keeps three process-wide flags in one state object built on first use. The focus and pause
 * setters pass a value on to the scene world only when it differs from the stored one.
 */
#include "engine/loop/Application.h"

#include "engine/platform/Prefs.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

struct State {
    bool quitRequested = false;
    bool hasFocus = true;
    bool paused = false;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void Application::Quit() {
    S().quitRequested = true;
}

bool Application::IsQuitRequested() {
    return S().quitRequested;
}

void Application::SetFocus(bool hasFocus) {
    if (S().hasFocus == hasFocus) return;
    S().hasFocus = hasFocus;
    World::SendApplicationFocus(hasFocus);
}

bool Application::HasFocus() {
    return S().hasFocus;
}

void Application::SetPaused(bool paused) {
    if (S().paused == paused) return;
    // Stored before the broadcast, so code it reaches already reads the new value from IsPaused().
    S().paused = paused;
    World::SendApplicationPause(paused);
    // The system may end a paused app without warning.
    if (paused) Prefs::Save();
}

bool Application::IsPaused() {
    return S().paused;
}

void Application::Reset() {
    S() = State{};
}

}  // namespace engine
