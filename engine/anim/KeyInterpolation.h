#pragma once

#include <optional>
#include <string_view>

namespace engine {

// How a track moves from one keyframe to the next: set on the earlier key
// of the pair.
enum class KeyInterpolation {
    Linear,
    // The earlier key's value holds until the next key (a step).
    Constant,
    // Quadratic: slow start, fast end.
    EaseIn,
    // Quadratic: fast start, slow end.
    EaseOut,
    // Cubic smooth step: slow at both ends.
    EaseInOut,
    // Overshoots the next value by about 10% and settles back (pop-ups).
    EaseOutBack,
};

// The eased fraction for a linear fraction u in [0, 1]: 0 at 0 and 1 at 1
// (Constant gives 0 below 1).
float ApplyKeyInterpolation(KeyInterpolation interpolation, float u);

// The names clip files use: "linear", "constant" (or "step"), "easeIn",
// "easeOut", "easeInOut", "easeOutBack". Empty for an unknown name.
std::optional<KeyInterpolation> ParseKeyInterpolation(std::string_view name);
std::string_view GetKeyInterpolationName(KeyInterpolation interpolation);

}  // namespace engine
