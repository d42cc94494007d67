#include "client/ui/SocketLoadingScreen.h"

#include "client/core/GlobalEasing.h"
#include "engine/loop/Time.h"
#include "engine/ui/Canvas.h"

namespace vorn {

namespace {

engine::WeakRef<SocketLoadingScreen> current;

}  // namespace

SocketLoadingScreen* SocketLoadingScreen::instance() {
    return current.Get();
}

void SocketLoadingScreen::Reset() {
    current.Reset();
}

void SocketLoadingScreen::Awake() {
    current = this;
    SpinnerOverlay::Awake();
}

void SocketLoadingScreen::OnDestroy() {
    if (current.Get() == this) current.Reset();
    SpinnerOverlay::OnDestroy();
}

float SocketLoadingScreen::Opacity(float time) {
    return GlobalEasing::EasingFunc_InOutCubic(time, true);
}

void SocketLoadingScreen::Update() {
    engine::Canvas* canvas = GetCanvas();
    // Closed and faded out: nothing to do until it opens again.
    if (!isOpen && !(canvas && canvas->IsEnabled())) return;
    // The channel's clock: a time scale set by a match does not slow it.
    const float dt = engine::Time::GetUnscaledDeltaTime();
    if (isOpen) {
        timeOpen += FADE_IN_SPEED * dt;
    } else {
        timeOpen -= FADE_OUT_SPEED * dt;
        if (timeOpen <= 0.f) {
            timeOpen = 0.f;
            ScreenUI::CloseScreen();
        }
    }
    Show(Opacity(timeOpen), SPIN_SPEED * dt);
}

}  // namespace vorn
