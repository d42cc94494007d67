/*
 * Paints a finished text layout into a pixel buffer by blending a single colour at a per-pixel
 * coverage. Draw places glyphs first, then rules, then strokes, shifting each from text space by
 * the integer origin. Glyph coverage comes from cached bitmaps, rules are solid, and stroke
 * coverage is computed from the distance to the line. Render sizes a new buffer from the layout
 * and passes it to Draw with the origin at zero.
 */
#include "engine/text/TextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphCache.h"

namespace engine {

namespace {

// The bitmap's origin is the pen position inside it, so subtracting it from the rounded pen gives
// the top left corner. There is no clipping here: pixels outside the buffer reach Blend as they
// are.
void DrawGlyph(const GlyphBitmap& bitmap, const PlacedGlyph& glyph, PixelBuffer& target,
               const Color& color, int originX, int originY) {
    const int left = originX + static_cast<int>(std::lround(glyph.x)) - bitmap.originX;
    const int baseline = originY + static_cast<int>(std::lround(glyph.baseline));
    if (glyph.scaleY == 1.f) {
        const int top = baseline - bitmap.originY;
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                const std::uint8_t coverage = bitmap.At(x, y);
                if (coverage) target.Blend(left + x, top + y, color, coverage / 255.f);
            }
        }
        return;
    }
    // Stretched about the baseline: each target row samples the bitmap
    // between its two nearest rows.
    const float scale = glyph.scaleY;
    // With baseline 20, bitmap origin 10, height 12 and scale 2, the rows run from 20 - 20 = 0 to
    // 20 + 4 = 24, twice the bitmap's height. Rounding outwards keeps partly covered edge rows.
    const int top = static_cast<int>(std::floor(baseline - bitmap.originY * scale));
    const int bottom =
        static_cast<int>(std::ceil(baseline + (bitmap.height - bitmap.originY) * scale));
    for (int row = top; row < bottom; ++row) {
        // Maps the centre of a target row back to a bitmap row. In the example above, row 0 gives
        // 10 - 19.5 / 2 - 0.5 = -0.25, so it blends a quarter of row -1 with three quarters of row
        // 0.
        const float source = bitmap.originY - (baseline - (row + 0.5f)) / scale - 0.5f;
        // Must be floor, not a plain cast: -0.25 has to give row -1 with t = 0.75, where a cast
        // would give row 0 and a negative weight.
        const int lower = static_cast<int>(std::floor(source));
        const float t = source - lower;
        for (int x = 0; x < bitmap.width; ++x) {
            const auto at = [&](int y) {
                // Rows outside the bitmap count as empty, which fades the top and bottom edges.
                return y >= 0 && y < bitmap.height ? bitmap.At(x, y) / 255.f : 0.f;
            };
            const float coverage = at(lower) * (1.f - t) + at(lower + 1) * t;
            if (coverage > 0.f) target.Blend(left + x, row, color, coverage);
        }
    }
}

void DrawRule(const PlacedRule& rule, PixelBuffer& target, const Color& color, int originX,
              int originY) {
    const int x0 = originX + static_cast<int>(std::lround(rule.x));
    // Both edges are rounded, not the width, so a rule that starts where another ends shares its
    // pixel edge.
    const int x1 = originX + static_cast<int>(std::lround(rule.x + rule.width));
    const int y0 = originY + static_cast<int>(std::lround(rule.y));
    // Keeps thin rules visible: y 5.1 with height 0.2 rounds to 5 at both edges, and the maximum
    // makes the bottom 6. The x loop does the same for narrow ones.
    const int y1 = std::max(y0 + 1, originY + static_cast<int>(std::lround(rule.y + rule.height)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < std::max(x1, x0 + 1); ++x) target.Blend(x, y, color, 1.f);
    }
}

float SegmentDistance(float px, float py, const PlacedStroke& s) {
    const float dx = s.x1 - s.x0;
    const float dy = s.y1 - s.y0;
    // This is the squared length, which is what the projection below has to be divided by. A
    // stroke of no length takes t = 0 and is measured as a point.
    const float length = dx * dx + dy * dy;
    float t = length > 0.f ? ((px - s.x0) * dx + (py - s.y0) * dy) / length : 0.f;
    // Past either end the nearest point is the end itself, which rounds the caps. For a stroke
    // from (0,0) to (10,0) and the point (13,4), t goes from 1.3 to 1 and the distance is 5.
    t = std::clamp(t, 0.f, 1.f);
    return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

struct Bounds {
    float minX, minY, maxX, maxY;
    bool Overlaps(const Bounds& o) const {
        // Edges count as inside, so boxes that merely touch overlap.
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
    void Add(const Bounds& o) {
        minX = std::min(minX, o.minX), minY = std::min(minY, o.minY);
        maxX = std::max(maxX, o.maxX), maxY = std::max(maxY, o.maxY);
    }
};

Bounds BoundsOf(const PlacedStroke& s) {
    // Coverage reaches zero half a pixel beyond half the thickness, so a margin of one pixel holds
    // the whole soft edge.
    const float r = 0.5f * s.thickness + 1.f;
    return {std::min(s.x0, s.x1) - r, std::min(s.y0, s.y1) - r, std::max(s.x0, s.x1) + r,
            std::max(s.y0, s.y1) + r};
}

// Strokes meet at joints; the coverage of touching strokes is merged (the
// larger wins) before blending, so joints do not come out darker.
void DrawStrokeGroup(const PlacedStroke* strokes, std::size_t count, const Bounds& bounds,
                     PixelBuffer& target, const Color& color, int originX, int originY) {
    // Bounds are in text space, so they are shifted by the origin and then cut to the buffer,
    // which keeps the loops off pixels that cannot show.
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.minX)) + originX);
    const int x1 = std::min(target.GetWidth(), static_cast<int>(std::ceil(bounds.maxX)) + originX);
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.minY)) + originY);
    const int y1 = std::min(target.GetHeight(), static_cast<int>(std::ceil(bounds.maxY)) + originY);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Pixel centres are taken back to text space, where the strokes are stored.
            const float px = x - originX + 0.5f;
            const float py = y - originY + 0.5f;
            float coverage = 0.f;
            for (std::size_t i = 0; i < count; ++i) {
                // A ramp one pixel wide centred on the stroke's edge: at thickness 2, coverage is
                // 1 up to distance 0.5, 0.5 at distance 1 and 0 from 1.5 on.
                const float c =
                    0.5f * strokes[i].thickness + 0.5f - SegmentDistance(px, py, strokes[i]);
                coverage = std::max(coverage, std::clamp(c, 0.f, 1.f));
            }
            if (coverage > 0.f) target.Blend(x, y, color, coverage);
        }
    }
}

// Consecutive strokes that touch (one radical sign) are drawn together.
void DrawStrokes(const std::vector<PlacedStroke>& strokes, PixelBuffer& target, const Color& color,
                 int originX, int originY) {
    std::size_t first = 0;
    while (first < strokes.size()) {
        Bounds bounds = BoundsOf(strokes[first]);
        std::size_t end = first + 1;
        // Tests against the box of the whole group so far, not just the last stroke. The first
        // stroke that misses it starts a new group, so the order of strokes in the layout matters.
        while (end < strokes.size() && BoundsOf(strokes[end]).Overlaps(bounds)) {
            bounds.Add(BoundsOf(strokes[end++]));
        }
        DrawStrokeGroup(&strokes[first], end - first, bounds, target, color, originX, originY);
        first = end;
    }
}

}  // namespace

void TextRasterizer::Draw(const TextLayout& layout, PixelBuffer& target, const Color& color,
                          int originX, int originY, GlyphCache* cache) {
    GlyphCache& glyphs = cache ? *cache : FontLibrary::GetGlyphCache();
    for (const PlacedGlyph& glyph : layout.glyphs) {
        if (!glyph.font) continue;
        const GlyphBitmap& bitmap = glyphs.Get(*glyph.font, glyph.codepoint);
        if (!bitmap.Empty()) DrawGlyph(bitmap, glyph, target, color, originX, originY);
    }
    for (const PlacedRule& rule : layout.rules) DrawRule(rule, target, color, originX, originY);
    DrawStrokes(layout.strokes, target, color, originX, originY);
}

PixelBuffer TextRasterizer::Render(const TextLayout& layout, const Color& color,
                                   GlyphCache* cache) {
    // Rounded up so that a fractional last column or row still gets a pixel: a width of 100.2
    // gives 101.
    PixelBuffer target(static_cast<int>(std::ceil(layout.width)),
                       static_cast<int>(std::ceil(layout.height)));
    Draw(layout, target, color, 0, 0, cache);
    return target;
}

}  // namespace engine
