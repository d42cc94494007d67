#pragma once

#include "engine/math/Color.h"
#include "engine/text/PixelBuffer.h"
#include "engine/text/TextLayout.h"

namespace engine {

class GlyphCache;

// Draws laid-out text (plain or formula) into pixel buffers in one colour:
// glyphs from the glyph cache, rules snapped to whole pixels, strokes
// anti-aliased. Glyph pen positions are rounded to whole pixels, as the
// glyphs are hinted for them.
class TextRasterizer {
  public:
    // Draws with the layout's text-space origin at (originX, originY) of the
    // buffer; what falls outside the buffer is clipped. The shared glyph
    // cache serves unless one is given.
    static void Draw(const TextLayout& layout, PixelBuffer& target, const Color& color,
                     int originX = 0, int originY = 0, GlyphCache* cache = nullptr);
    // A clear buffer the size of the layout's rectangle (rounded up) with the
    // text drawn in it.
    static PixelBuffer Render(const TextLayout& layout, const Color& color,
                              GlyphCache* cache = nullptr);
};

}  // namespace engine
