#pragma once

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

// A 2-D vector of floats: positions, sizes, anchors and pivots of rectangles.
// == is exact (setters compare with it to skip no-op changes); use
// Approximately() for computed values.
struct Vector2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    static constexpr Vector2 Zero() { return {0.f, 0.f}; }
    static constexpr Vector2 One() { return {1.f, 1.f}; }
    static constexpr Vector2 Half() { return {0.5f, 0.5f}; }

    // Axis 0 is x, any other is y.
    constexpr float& operator[](int axis) { return axis == 0 ? x : y; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : y; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    friend constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
    friend constexpr bool operator==(Vector2, Vector2) = default;

    // Component-wise product.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return {Mathf::Lerp(a.x, b.x, t), Mathf::Lerp(a.y, b.y, t)};
    }
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    static bool Approximately(Vector2 a, Vector2 b, float tolerance = Mathf::Epsilon) {
        return Mathf::Approximately(a.x, b.x, tolerance) &&
               Mathf::Approximately(a.y, b.y, tolerance);
    }
};

}  // namespace engine
