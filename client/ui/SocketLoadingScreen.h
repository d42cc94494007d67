#pragma once

#include "client/ui/SpinnerOverlay.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

// The real-time channel's overlay: a small spinner, root-level screen
// "SocketLoadingScreen", shown while the game server is late to answer a
// ping during a room. The channel opens and closes it by name. It fades in
// over about 0.6 s (timeOpen grows 1.7 per second, eased in-out cubic) and
// out over at most 0.5 s (shrinking 2 per second from at most 1); the
// spinner turns clockwise at 200 degrees per second. It catches no touches:
// the room stays usable while the channel waits.
//
// Closing only marks it closed: the canvas stays on until the fade-out has
// ended, and the frame update hides it then.
class SocketLoadingScreen : public SpinnerOverlay {
    VORN_COMPONENT(SocketLoadingScreen, SpinnerOverlay)

  public:
    using SpinnerOverlay::CloseScreen;
    using SpinnerOverlay::OpenScreen;

    static constexpr float FADE_IN_SPEED = 1.7f;
    static constexpr float FADE_OUT_SPEED = 2.f;
    // Closing cuts timeOpen to this: a long wait fades out in half a second.
    static constexpr float MAX_FADE_TIME = 1.f;
    // Degrees per second; negative turns clockwise.
    static constexpr float SPIN_SPEED = -200.f;

    SocketLoadingScreen() = default;

    static SocketLoadingScreen* instance();

    // The opacity for a given timeOpen.
    static float Opacity(float timeOpen);

    static void Reset();

  protected:
    float MaxFadeTime() const override { return MAX_FADE_TIME; }
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};

}  // namespace vorn
