#pragma once

#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace vorn {

// What the app's waiting overlays share: a fading layer and a spinner.
// Opening starts from opacity 0; closing only marks the screen closed (the
// canvas stays until the fade-out ends, which each overlay's frame update
// decides at its own pace).
class SpinnerOverlay : public ScreenUI {
    VORN_COMPONENT(SpinnerOverlay, ScreenUI)

  public:
    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    // The fade's position; each overlay gives its own pace and opacity.
    float timeOpen = 0.f;
    // The fading layer; its opacity is the overlay's visibility.
    engine::WeakRef<engine::CanvasGroup> canvasGroup;
    // The spinner picture (the descendant "spin") and its angle in degrees.
    engine::WeakRef<engine::RectTransform> spin;
    float angSpin = 0.f;

    // Not open yet: opacity 0, then shown.
    void OpenScreen() override;
    // Open: timeOpen cut to MaxFadeTime() and marked closed.
    void CloseScreen() override;

  protected:
    // Where closing cuts timeOpen, so that a long wait fades out quickly.
    virtual float MaxFadeTime() const = 0;

    void Awake() override;
    // Sets the layer's opacity and turns the spinner on by `degrees`, kept
    // within one turn so that the angle stays exact over a long run.
    void Show(float opacity, float degrees);
};

}  // namespace vorn
