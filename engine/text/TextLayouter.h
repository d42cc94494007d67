#pragma once

#include <string_view>
#include <vector>

#include "engine/text/LineBreaker.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextPiece.h"
#include "engine/text/TextSettings.h"

namespace engine {

// Lays a text out in a rectangle: shapes it (plain or formula text), breaks
// it into lines, applies line heights, truncation, alignment and best fit,
// and places every glyph, rule and stroke in text space (see TextLayout.h).
// Needs fonts, never a window.
class TextLayouter {
  public:
    static TextLayout Layout(std::string_view text, const TextSettings& settings, float width,
                             float height);

    // The lines a text takes at one size, without placing glyphs.
    struct Measure {
        float width = 0.f;   // the widest line
        float height = 0.f;  // all lines
        std::size_t lineCount = 0;
        bool brokeWord = false;
    };
    static Measure MeasureAt(std::string_view text, const TextSettings& settings, int size,
                             float maxWidth);
    // The distance between baselines of plain lines at the style's size.
    static float LineHeight(const TextSettings& settings, int size);

  private:
    struct Line {
        LineRange range;
        float height = 0.f;
        float baseline = 0.f;  // from the line's top
    };
    struct Lines {
        std::vector<TextPiece> pieces;
        std::vector<Line> lines;
        bool brokeWord = false;
        bool valid = false;  // the font exists
    };
    static Lines BreakAt(std::string_view text, const TextSettings& settings, int size,
                         float maxWidth);
    static TextLayout LayoutAt(std::string_view text, const TextSettings& settings, int size,
                               float width, float height);
};

}  // namespace engine
