#pragma once

#include <string_view>

#include "engine/math/Color.h"

namespace vorn {

// Global: colours written as hexadecimal text (catalog records, server
// pop-ups, scene settings).
class GlobalColors {
  public:
    // Drops every "0x" and "#", then reads two hexadecimal digits each for
    // red, green and blue, and for alpha when exactly eight digits remain
    // (else alpha is 1); channels are 0..1. Text that cannot be read gives
    // transparent black. The digits themselves are read by the engine's one
    // reader, engine::Color::FromHex; this only adds the leniency.
    static engine::Color HexColor(std::string_view hex);
};

}  // namespace vorn
