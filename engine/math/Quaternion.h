#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// A rotation as a unit quaternion (x, y, z, w). Euler angles are in degrees
// and apply about z, then x, then y (so Euler(0, 0, a) turns the x axis
// towards the y axis by a degrees). == is exact; use Approximately() for
// computed values (it treats q and -q as the same rotation).
struct Quaternion {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float w = 1.f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion Identity() { return {0.f, 0.f, 0.f, 1.f}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

    // Each angle in [0, 360).
    Vector3 GetEulerAngles() const;
    Quaternion Normalized() const;
    Quaternion Inverse() const;

    // Rotation composition: (a * b) applies b first, then a.
    Quaternion operator*(const Quaternion& o) const;
    // Rotates a vector.
    Vector3 operator*(Vector3 v) const;
    friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;

    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    // Spherical interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static bool Approximately(const Quaternion& a, const Quaternion& b, float tolerance = 1e-5f);
};

}  // namespace engine
