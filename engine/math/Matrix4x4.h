#pragma once

#include <array>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// A 4x4 matrix acting on column vectors (p' = M * p), stored by rows:
// m[row][column]. Transforms build it as translation * rotation * scale.
struct Matrix4x4 {
    std::array<std::array<float, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

    static constexpr Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 TRS(Vector3 t, const Quaternion& q, Vector3 s);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    friend bool operator==(const Matrix4x4&, const Matrix4x4&) = default;

    // A point (w = 1) through the affine part.
    Vector3 MultiplyPoint(Vector3 p) const;
    // A direction (w = 0): rotation and scale only.
    Vector3 MultiplyVector(Vector3 v) const;
    Vector3 GetTranslation() const { return {m[0][3], m[1][3], m[2][3]}; }
    // The inverse; the zero matrix when this one is singular (a zero scale).
    Matrix4x4 Inverse() const;
    float Determinant() const;
};

}  // namespace engine
