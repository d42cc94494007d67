#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Font;

// Laid-out text in text space: the origin is the top-left corner of the
// rectangle the text was laid out in, x to the right, y down, in pixels.

// A glyph's pen position on its baseline; `scaleY` stretches it vertically
// about the baseline.
struct PlacedGlyph {
    const Font* font = nullptr;
    char32_t codepoint = 0;
    float x = 0.f;
    float baseline = 0.f;
    float scaleY = 1.f;
};

// A filled rectangle: top-left corner and size.
struct PlacedRule {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
};

// A straight stroke between two points.
struct PlacedStroke {
    float x0 = 0.f;
    float y0 = 0.f;
    float x1 = 0.f;
    float y1 = 0.f;
    float thickness = 1.f;
};

// One line: its box (left edge, top, width without trailing spaces, height),
// its baseline, and its glyphs as a range of TextLayout::glyphs.
struct LayoutLine {
    float x = 0.f;
    float top = 0.f;
    float width = 0.f;
    float height = 0.f;
    float baseline = 0.f;
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
};

struct TextLayout {
    // The rectangle laid out in.
    float width = 0.f;
    float height = 0.f;
    // The size the text was set at (best fit picks it).
    int fontSize = 0;
    // The lines' extent: widest line and summed heights.
    float contentWidth = 0.f;
    float contentHeight = 0.f;
    // Lines were dropped to fit the height.
    bool truncated = false;
    // A word had to be broken between characters to fit the width.
    bool brokeWord = false;
    std::vector<LayoutLine> lines;
    std::vector<PlacedGlyph> glyphs;
    std::vector<PlacedRule> rules;
    std::vector<PlacedStroke> strokes;
};

}  // namespace engine
