#pragma once

namespace vorn {

// Global: the easing curves the app's own animations step through.
class GlobalEasing {
  public:
    // Slow at both ends, fast in the middle: with `clamp`, `value` is first
    // held to 0..1; v = 2 value; v^3 / 2 below 1, else ((v - 2)^3 + 2) / 2.
    static float EasingFunc_InOutCubic(float value, bool clamp);
    // Steep at both ends, flat in the middle: with `clamp` held to 0..1
    // first; a = 2 value - 1; (a^3 + 1) / 2.
    static float EasingFunc_InOutCubicInv(float value, bool clamp);
};

}  // namespace vorn
