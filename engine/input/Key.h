#pragma once

#include <string_view>

namespace engine {

// The keys the engine reacts to. Printable characters arrive as text
// (Input::InjectText), not as keys.
enum class Key {
    Back,       // Escape on desktop, the device's back button on phones
    Enter,      // Return and the keypad's Enter
    Backspace,  // deletes before the caret
    Delete,     // deletes after the caret
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
};

inline constexpr int kKeyCount = static_cast<int>(Key::End) + 1;

constexpr std::string_view GetKeyName(Key key) {
    switch (key) {
        case Key::Back:
            return "Back";
        case Key::Enter:
            return "Enter";
        case Key::Backspace:
            return "Backspace";
        case Key::Delete:
            return "Delete";
        case Key::Left:
            return "Left";
        case Key::Right:
            return "Right";
        case Key::Up:
            return "Up";
        case Key::Down:
            return "Down";
        case Key::Home:
            return "Home";
        case Key::End:
            return "End";
    }
    return "?";
}

}  // namespace engine
