/*
 * Runs one timer, timeOpen, up while the overlay is open and down after it closes, and turns it
 * into an opacity each frame, so fading and hiding need no separate animation.
 */
#include "client/ui/LoadingScreen.h"

#include "client/core/GlobalEasing.h"
#include "engine/loop/Time.h"
#include "engine/ui/Canvas.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct LoadingScreenState {
    engine::WeakRef<LoadingScreen> instance;
};
LoadingScreenState state;

}  // namespace

// ----- State ---------------------------------------------------------------

const engine::WeakRef<LoadingScreen>& LoadingScreen::instance() {
    return state.instance;
}

void LoadingScreen::Reset() {
    state.instance.Reset();
}

void LoadingScreen::Awake() {
    state.instance = this;
    SpinnerOverlay::Awake();
}

float LoadingScreen::Opacity(float time) {
    // At 0.6 s the curve gets 0.5, halfway; at 1.1 s it gets 1, the end of the fade.
    return GlobalEasing::EasingFunc_InOutCubic(time - HIDDEN_TIME, true);
}

void LoadingScreen::Update() {
    const float dt = engine::Time::GetDeltaTime();
    if (isOpen) {
        timeOpen += dt;
    } else if (timeOpen > 0.f) {
        timeOpen -= FADE_OUT_SPEED * dt;
        if (timeOpen <= 0.f) ScreenUI::CloseScreen();
    } else if (engine::Canvas* c = GetCanvas(); c && c->IsEnabled()) {
        // Closed before timeOpen rose above zero: there is nothing to fade, so the canvas is
        // turned off here.
        timeOpen -= FADE_OUT_SPEED * dt;
        ScreenUI::CloseScreen();
    }
    Show(Opacity(timeOpen), SPIN_SPEED * dt);
}

}  // namespace vorn
