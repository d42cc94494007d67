/*
 * Plain value arithmetic on three floats, constexpr wherever no square root or tolerance test is
 * needed. Operators take and return copies, and the compound ones are built from the binary ones,
 * so each formula stands in one place. Magnitude is the base for Normalized and Distance, while
 * Lerp and Approximately hand each component to Mathf.
 */
#pragma once

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

// A 3-D vector of floats: world positions, local scales, Euler angles in
// degrees. == is exact; use Approximately() for computed values.
struct Vector3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue = 0.f)
        : x(xValue), y(yValue), z(zValue) {}
    // Explicit, so passing a Vector2 where a Vector3 is expected fails to compile instead of
    // silently gaining a z of zero.
    constexpr explicit Vector3(Vector2 v, float zValue = 0.f) : x(v.x), y(v.y), z(zValue) {}

    static constexpr Vector3 Zero() { return {0.f, 0.f, 0.f}; }
    static constexpr Vector3 One() { return {1.f, 1.f, 1.f}; }
    static constexpr Vector3 Right() { return {1.f, 0.f, 0.f}; }
    static constexpr Vector3 Up() { return {0.f, 1.f, 0.f}; }
    static constexpr Vector3 Forward() { return {0.f, 0.f, 1.f}; }

    constexpr Vector2 XY() const { return {x, y}; }
    // Axis 0 is x, 1 is y, any other is z.
    constexpr float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    friend constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
    friend constexpr bool operator==(Vector3, Vector3) = default;

    // Component-wise product.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: Cross(Right(), Up()) gives (0, 0, 1), which is
    // Forward(), and swapping them gives (0, 0, -1).
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        return {Mathf::Lerp(a.x, b.x, t), Mathf::Lerp(a.y, b.y, t), Mathf::Lerp(a.z, b.z, t)};
    }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // The zero vector stays zero.
    Vector3 Normalized() const {
        float m = Magnitude();
        // The threshold also catches lengths too small to divide by sensibly, so anything at or
        // below 1e-12 comes back as zero; (3, 4, 0) has length 5 and gives (0.6, 0.8, 0).
        return m > 1e-12f ? *this / m : Zero();
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static bool Approximately(Vector3 a, Vector3 b, float tolerance = Mathf::Epsilon) {
        return Mathf::Approximately(a.x, b.x, tolerance) &&
               Mathf::Approximately(a.y, b.y, tolerance) &&
               Mathf::Approximately(a.z, b.z, tolerance);
    }
};

}  // namespace engine
