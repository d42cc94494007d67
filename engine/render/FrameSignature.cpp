#include "engine/render/FrameSignature.h"

#include <bit>

namespace engine {

void FrameSignature::Add(float value) {
    // Bit patterns: -0 and 0 differ, NaN equals itself, both harmless here.
    values_.push_back(std::bit_cast<std::uint32_t>(value));
}

}  // namespace engine
