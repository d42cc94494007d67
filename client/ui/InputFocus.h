#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class InputField;
class RectTransform;
}  // namespace engine

namespace vorn {

class ScreenUI;

// Attached to a text input: while the on-screen keyboard shows and this
// input has the focus, the top-level screen that contains it is raised so
// that the input's bottom edge sits at 60 % of the screen height, above the
// keyboard; it goes back down when the keyboard hides or the focus leaves.
class InputFocus : public engine::Behaviour {
    VORN_COMPONENT(InputFocus, engine::Behaviour)

  public:
    // The input's bottom edge is brought up to this share of the screen.
    static constexpr float FOCUS_HEIGHT = 0.6f;

    InputFocus() = default;

    // The input on the same object (fetched when the component wakes).
    engine::WeakRef<engine::InputField> input;

    // The component whose input has the keyboard, the screen that was moved
    // and that screen's world position before the move.
    static const engine::WeakRef<InputFocus>& currentFocus();
    static const engine::WeakRef<ScreenUI>& currentScreenFocus();
    static const engine::Vector3& originalScreenPos();

    // Puts any moved screen back, then raises this input's screen.
    void SetFocus();
    // Puts the moved screen back and forgets the focus.
    static void ClearFocus();

    // Back to the start state (tests), without moving anything.
    static void Reset();

  protected:
    void Awake() override;
    void Update() override;
    // An input switched off or destroyed while it holds the focus would
    // leave its screen raised with nobody to lower it.
    void OnDisable() override;

  private:
    bool InputFocused() const;
    // The screen height in pixels: the root screen's, else the top object's.
    float ScreenHeight() const;
};

}  // namespace vorn
