#pragma once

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
};

}  // namespace engine
