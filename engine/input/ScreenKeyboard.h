#pragma once

namespace engine {

class InputField;

// The model of the on-screen keyboard: it shows while an input field has
// the focus, over the bottom of the screen, as tall as the setting
// "input.keyboardHeight" (pixels). The user may put it away while the field
// keeps the focus (Hide); a new focus, or a tap on the focused field, shows
// it again. The desktop build keeps the same model, so screens that make
// room for it behave as on a phone.
class ScreenKeyboard {
  public:
    static constexpr int kDefaultHeight = 500;

    static bool IsVisible();
    // The field the keys go to: the focused one, shown or not.
    static InputField* GetTarget();
    // Pixels covered at the bottom of the screen: the setting while
    // visible, 0 while hidden.
    static float GetHeight();
    static float GetHeightSetting();

    // The user put the keyboard away; the field keeps the focus.
    static void Hide();
    // Shows it again for the focused field (nothing without one).
    static void Show();

    static void Reset();
};

}  // namespace engine
