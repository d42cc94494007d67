#pragma once

#include <optional>
#include <string_view>

namespace engine {

// A colour with float channels in 0..1 (not clamped: tints may exceed 1).
struct Color {
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    float a = 1.f;

    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }

    // "#RRGGBB" or "#RRGGBBAA" (digits of either case): each pair is one
    // channel's byte, divided by 255; alpha is 1 when left out. Anything
    // else (no "#", another length, a non-hexadecimal digit, spaces) is
    // empty. This is the one reader of hexadecimal colours: scene files,
    // clip keys and the app's lenient reader all come through here.
    static std::optional<Color> FromHex(std::string_view text);
};

}  // namespace engine
