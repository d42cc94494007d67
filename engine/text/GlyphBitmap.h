#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A rasterised glyph: one coverage byte per pixel (0 = empty, 255 = full),
// rows top to bottom. The pen position on the baseline lies at pixel
// (originX, originY) of the bitmap, so the bitmap's top-left corner goes at
// (penX - originX, baseline - originY) in a y-down picture.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
    std::vector<std::uint8_t> coverage;

    std::uint8_t At(int x, int y) const {
        return coverage[static_cast<std::size_t>(y) * width + x];
    }
    bool Empty() const { return width == 0 || height == 0; }
};

}  // namespace engine
