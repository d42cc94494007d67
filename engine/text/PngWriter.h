#pragma once

#include <string>

#include "engine/text/PixelBuffer.h"

namespace engine {

// Saves pixel buffers as PNG files, for tests and for looking at drawing.
class PngWriter {
  public:
    // False (with the reason in `error` when given) when the file cannot be
    // written.
    static bool Save(const PixelBuffer& pixels, const std::string& path,
                     std::string* error = nullptr);
};

}  // namespace engine
