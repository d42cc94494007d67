/*
 * Finds caret places by laying text out instead of adding up widths. CaretRect lays out only the
 * text before the caret plus a mark character, then reads the position from the mark's glyph.
 * CaretAt works backwards by asking CaretRect about each caret position in turn, so a tap and the
 * drawn caret follow the same layout.
 */
#include "engine/text/CaretGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/text/TextLayouter.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

// Marks the caret's place: the pen position of a glyph put where it stands.
constexpr std::string_view kCaretMark = "|";

}  // namespace

Rect CaretGeometry::CaretRect(std::string_view text, const TextSettings& settings, float width,
                              float height, int caret, float caretWidth) {
    const std::u32string codepoints = Utf8::Decode(text);
    // Counts code points, not bytes. The negative check comes before the cast, which would turn -1
    // into a huge index; for "né", -1 gives 0 and 5 gives 2.
    const std::size_t at =
        std::min(codepoints.size(), static_cast<std::size_t>(std::max(0, caret)));
    const std::string marked = Utf8::Encode(codepoints.substr(0, at)) + std::string(kCaretMark);
    const TextLayout layout = TextLayouter::Layout(marked, settings, width, height);
    const float lineHeight = TextLayouter::LineHeight(
        settings, layout.fontSize > 0 ? layout.fontSize : settings.style.size);
    if (layout.glyphs.empty() || layout.lines.empty()) return {0.f, 0.f, caretWidth, lineHeight};
    // The mark was appended last, so the last glyph is taken as its own.
    const std::size_t mark = layout.glyphs.size() - 1;
    const PlacedGlyph& glyph = layout.glyphs[mark];
    const LayoutLine* line = &layout.lines.back();
    for (const LayoutLine& l : layout.lines) {
        if (mark >= l.firstGlyph && mark < l.firstGlyph + l.glyphCount) line = &l;
    }
    return {std::round(glyph.x) - std::floor(caretWidth / 2), line->top, caretWidth, line->height};
}

int CaretGeometry::CaretAt(std::string_view text, const TextSettings& settings, float width,
                           float height, Vector2 point) {
    const int count = static_cast<int>(Utf8::Decode(text).size());
    int best = count;
    float bestLine = std::numeric_limits<float>::max();
    float bestColumn = std::numeric_limits<float>::max();
    // Fields are short: one layout per caret position is cheap enough for a tap.
    for (int caret = 0; caret <= count; ++caret) {
        const Rect r = CaretRect(text, settings, width, height, caret, 0.f);
        // Zero inside the line: with top 20 and height 10, y = 25 gives 0 and y = 35 gives 5.
        const float line = point.y < r.y
                               ? r.y - point.y
                               : (point.y > r.y + r.height ? point.y - r.y - r.height : 0.f);
        const float column = std::abs(point.x - r.x);
        // Line distance decides first and column distance only breaks ties; on a full tie the
        // earlier caret stays.
        if (line < bestLine || (line == bestLine && column < bestColumn)) {
            best = caret;
            bestLine = line;
            bestColumn = column;
        }
    }
    return best;
}

}  // namespace engine
