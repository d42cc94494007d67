/*
 * Derives the keyboard's visibility from the input field focus instead of storing a shown flag.
 * Hide records the number of the current focus, and the keyboard counts as hidden only while that
 * number is still the current one.
 */
#include "engine/input/ScreenKeyboard.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/platform/Config.h"
#include "engine/ui/InputField.h"

namespace engine {

namespace {

// The focus (by InputField::GetFocusCount) during which the keyboard was
// put away; a later focus shows it again.
std::optional<std::uint64_t>& HiddenDuring() {
    static std::optional<std::uint64_t> hidden;
    return hidden;
}

}  // namespace

bool ScreenKeyboard::IsVisible() {
    if (!InputField::GetFocused()) return false;
    // An empty optional equals no number, so the keyboard shows. Hidden during focus 4, it shows
    // again at focus 5.
    return HiddenDuring() != InputField::GetFocusCount();
}

InputField* ScreenKeyboard::GetTarget() {
    return InputField::GetFocused();
}

float ScreenKeyboard::GetHeight() {
    return IsVisible() ? GetHeightSetting() : 0.f;
}

float ScreenKeyboard::GetHeightSetting() {
    return static_cast<float>(std::max(0, Config::GetInt("input.keyboardHeight", kDefaultHeight)));
}

void ScreenKeyboard::Hide() {
    if (InputField::GetFocused()) HiddenDuring() = InputField::GetFocusCount();
}

void ScreenKeyboard::Show() {
    HiddenDuring().reset();
}

void ScreenKeyboard::Reset() {
    HiddenDuring().reset();
}

}  // namespace engine
