/*
 * Two cubic curves that both pass through 0, 0.5 and 1 at those same inputs.
 */
#include "client/core/GlobalEasing.h"

#include <algorithm>

namespace vorn {

float GlobalEasing::EasingFunc_InOutCubic(float value, bool clamp) {
    if (clamp) value = std::clamp(value, 0.f, 1.f);
    const float v = 2.f * value;
    // 0.25 gives v = 0.5 and 0.0625; 0.75 gives w = -0.5 and 0.9375.
    if (v < 1.f) return v * v * v / 2.f;
    const float w = v - 2.f;
    return (w * w * w + 2.f) / 2.f;
}

float GlobalEasing::EasingFunc_InOutCubicInv(float value, bool clamp) {
    if (clamp) value = std::clamp(value, 0.f, 1.f);
    const float a = 2.f * value - 1.f;
    return (a * a * a + 1.f) / 2.f;
}

}  // namespace vorn
