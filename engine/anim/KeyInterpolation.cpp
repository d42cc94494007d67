/*
 * Turns a linear fraction into an eased one, and maps the curves to and from their text names
 * through one table. A new curve needs a case in the switch and a row in kNames.
 */
#include "engine/anim/KeyInterpolation.h"

namespace engine {

float ApplyKeyInterpolation(KeyInterpolation interpolation, float u) {
    switch (interpolation) {
        case KeyInterpolation::Linear:
            return u;
        case KeyInterpolation::Constant:
            return u >= 1.f ? 1.f : 0.f;
        case KeyInterpolation::EaseIn:
            return u * u;
        case KeyInterpolation::EaseOut:
            return u * (2.f - u);
        case KeyInterpolation::EaseInOut:
            return u * u * (3.f - 2.f * u);
        case KeyInterpolation::EaseOutBack: {
            // The usual "back" curve with its standard overshoot constant.
            constexpr float c1 = 1.70158f;
            // At u = 0, v is -1 and 1 - c3 + c1 is 0, so the curve starts at 0; near u = 0.58 it
            // peaks at about 1.1.
            constexpr float c3 = c1 + 1.f;
            float v = u - 1.f;
            return 1.f + c3 * v * v * v + c1 * v * v;
        }
    }
    return u;
}

namespace {

struct Named {
    std::string_view name;
    KeyInterpolation value;
};

constexpr Named kNames[] = {
    {"linear", KeyInterpolation::Linear},       {"constant", KeyInterpolation::Constant},
    {"easeIn", KeyInterpolation::EaseIn},       {"easeOut", KeyInterpolation::EaseOut},
    {"easeInOut", KeyInterpolation::EaseInOut}, {"easeOutBack", KeyInterpolation::EaseOutBack},
};

}  // namespace

std::optional<KeyInterpolation> ParseKeyInterpolation(std::string_view name) {
    // An alias kept out of the table, so the name given back for Constant is "constant".
    if (name == "step") return KeyInterpolation::Constant;
    for (const Named& n : kNames) {
        if (n.name == name) return n.value;
    }
    return std::nullopt;
}

std::string_view GetKeyInterpolationName(KeyInterpolation interpolation) {
    for (const Named& n : kNames) {
        if (n.value == interpolation) return n.name;
    }
    // A value without a row gets the name of the curve the switch falls back to.
    return "linear";
}

}  // namespace engine
