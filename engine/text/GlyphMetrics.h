#pragma once

namespace engine {

// One glyph's measures in pixels at its font's size, relative to the pen
// position on the baseline, y up: the ink spans minX..maxX and minY..maxY,
// and the pen moves on by `advance`.
struct GlyphMetrics {
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int advance = 0;
};

}  // namespace engine
