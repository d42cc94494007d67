#pragma once

#include "client/ui/SpinnerOverlay.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

// The loading overlay: a root-level screen above every other one that says
// the app is waiting and swallows every touch meanwhile. It stays invisible
// for its first 0.1 s (a short wait never shows it), fades in to full
// opacity at 1.1 s, and fades out three times faster than it came in; its
// spinner turns clockwise at 200 degrees per second.
//
// Closing only marks it closed: the canvas stays on (still catching touches)
// until the fade-out has ended, and the frame update hides it then.
class LoadingScreen : public SpinnerOverlay {
    VORN_COMPONENT(LoadingScreen, SpinnerOverlay)

  public:
    using SpinnerOverlay::CloseScreen;
    using SpinnerOverlay::OpenScreen;

    static constexpr float HIDDEN_TIME = 0.1f;
    // Closing cuts timeOpen to this, so a long wait fades out in 1.1 / 3 s.
    static constexpr float MAX_FADE_TIME = 1.1f;
    static constexpr float FADE_OUT_SPEED = 3.f;
    // Degrees per second; negative turns clockwise.
    static constexpr float SPIN_SPEED = -200.f;

    LoadingScreen() = default;

    static const engine::WeakRef<LoadingScreen>& instance();

    // The opacity for a given timeOpen.
    static float Opacity(float timeOpen);

    static void Reset();

  protected:
    float MaxFadeTime() const override { return MAX_FADE_TIME; }
    void Awake() override;
    void Update() override;
};

}  // namespace vorn
