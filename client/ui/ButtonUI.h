#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/ui/BaseUI.h"
#include "client/ui/ButtonSkinData.h"
#include "engine/assets/PersistentEvent.h"
#include "engine/input/PointerHandlers.h"
#include "engine/math/Color.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class Image;
class SceneFields;
class Sprite;
class Text;
}  // namespace engine

namespace vorn {

class ScrollUI;

// Every tappable control of the app. It decides itself what a tap is (held
// briefly, barely moved, no other button fired just before) so that taps
// live together with the app's scroll views and drags, and it draws itself
// from a shared skin whose values its own (ButtonStyle) partly override, as
// far as the skin's type lets them (ButtonSkinData::OverridableFor).
class ButtonUI : public BaseUI,
                 public ButtonStyle,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler {
    VORN_COMPONENT(ButtonUI, BaseUI)

  public:
    // A tap is no longer than this (unscaled seconds) ...
    static constexpr double kMaxTapSeconds = 0.8;
    // ... nor moves more than this (squared screen pixels times scaleUI).
    static constexpr float kMaxTapMove = 200.f;
    // After a tap, every button waits this long (app time).
    static constexpr double kUnlockSeconds = 0.15;

    ButtonUI() = default;
    ~ButtonUI() override;

    std::shared_ptr<const ButtonSkinData> skin;
    // The scene's bindings, then the code's handlers.
    engine::PersistentEvent onClick;
    std::vector<std::function<void()>> onClickHandlers;
    // Press time (unscaled seconds) per pointer id; kept after release.
    std::map<int, double> timePress;
    BtStyletype lastType = BtStyletype::None;
    engine::WeakRef<ScrollUI> parentScroll;
    engine::WeakRef<engine::Text> textUI;
    engine::WeakRef<engine::Image> iconUI;
    engine::WeakRef<engine::Image> borderUI;
    bool checkCanvasGroup = false;
    // The effect an accepted tap plays; empty for none, on buttons whose
    // screen plays its own (a match answer, the send-logs button).
    std::string sound = "click";

    // App time before which no button fires; shared by all.
    static double timeToUnlockBts();
    static void SetTimeToUnlockBts(double seconds);

    // ---- Virtual slots
    // "ButtonUI::<parent name>/<own name>".
    std::string ToString() const override;
    void EnableUI() override;
    void UpdateUI(bool forceReset) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // Replaces every click handler (scene bindings included) with `action`,
    // or with nothing when it is empty.
    void SetClick(std::function<void()> action);
    void SetCheckCanvasGroup(bool b) { checkCanvasGroup = b; }
    // Rebuilds the look from the skin and this button's overrides.
    void UpdateSkin();
    // Runs the scene bindings, then the code's handlers.
    void FireClick();

    // Fields: "skin" (a skins/ asset), "onClick" (bindings),
    // "checkCanvasGroup", and the style values by their names.
    void LoadFields(const engine::SceneFields& fields);

    // Adds the scene check's rule: a button with neither a skin nor an image
    // of its own shows nothing.
    static void AddSceneCheck();

    // Back to the start state (tests).
    static void Reset();

  private:
    bool AncestorGroupFading() const;
};

}  // namespace vorn
