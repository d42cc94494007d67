#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// Scalar helpers shared by the vector, quaternion and matrix types.
struct Mathf {
    static constexpr float Pi = 3.14159265358979323846f;
    static constexpr float Deg2Rad = Pi / 180.f;
    static constexpr float Rad2Deg = 180.f / Pi;
    static constexpr float Epsilon = 1e-5f;

    static constexpr float Clamp(float value, float low, float high) {
        return std::min(std::max(value, low), high);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.f, 1.f); }
    // Unclamped: t outside [0, 1] extrapolates.
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    // Equal within an absolute tolerance, or a relative one for large values.
    static bool Approximately(float a, float b, float tolerance = Epsilon) {
        return std::fabs(a - b) <= tolerance * std::max(1.f, std::max(std::fabs(a), std::fabs(b)));
    }
};

}  // namespace engine
