/*
 * Turns text into positioned glyphs, rules and strokes. Shaping and line breaking happen in one
 * step that also gives each line its height and baseline; measuring sums those lines up, while
 * placing goes on to truncate, align and walk a pen along each line. Best fit runs the measuring
 * step at several sizes and places the text once, at the size it settled on. Nothing is kept
 * between calls, and a font that can't be found yields a result with no lines.
 */
#include "engine/text/TextLayouter.h"

#include <algorithm>
#include <cmath>

#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextShaper.h"

namespace engine {

namespace {

// Tolerance in pixels for the fit tests, so float rounding in summed sizes doesn't reject text
// that fits exactly.
constexpr float kSlack = 0.01f;

// Copies a box tree into the flat lists, adding up child offsets on the way down. Box y grows
// upward from the baseline and text y downward, hence the subtractions. A rule is placed by its
// top edge: with the baseline at 100, y = 4 and height 2, it lands at 94.
void Flatten(const MathBox& box, float left, float baseline, TextLayout& out) {
    for (const BoxGlyph& g : box.glyphs) {
        out.glyphs.push_back({g.font, g.codepoint, left + g.x, baseline - g.y, g.scaleY});
    }
    for (const BoxRule& r : box.rules) {
        out.rules.push_back({left + r.x, baseline - (r.y + r.height), r.width, r.height});
    }
    for (const BoxStroke& s : box.strokes) {
        out.strokes.push_back(
            {left + s.x0, baseline - s.y0, left + s.x1, baseline - s.y1, s.thickness});
    }
    for (const MathBox& child : box.children) {
        Flatten(child, left + child.x, baseline - child.y, out);
    }
}

float MaxWidthFor(const TextSettings& settings, float width) {
    return settings.horizontalOverflow == HorizontalOverflow::Wrap ? width
                                                                   : LineBreaker::kUnlimited;
}

}  // namespace

// BreakAt computes its pitch with the same product, so the two must change together to agree.
// Gives 0 when the font is missing.
float TextLayouter::LineHeight(const TextSettings& settings, int size) {
    const Font* font = FontLibrary::Get(settings.style.font, size);
    return font ? static_cast<float>(font->GetLineSkip()) * settings.lineSpacing : 0.f;
}

TextLayouter::Lines TextLayouter::BreakAt(std::string_view text, const TextSettings& settings,
                                          int size, float maxWidth) {
    Lines result;
    const Font* font = FontLibrary::Get(settings.style.font, size);
    if (!font) return result;
    result.valid = true;
    result.pieces = TextShaper::Shape(text, settings, size);
    LineBreaker::Result broken = LineBreaker::Break(result.pieces, maxWidth);
    result.brokeWord = broken.brokeWord;

    // A plain line is the font's line skip; a formula taller than the font
    // pushes its line's top or bottom out by what it sticks out.
    const float ascent = static_cast<float>(font->GetAscent());
    // Counted as a positive distance below the baseline, like a formula's descent.
    const float descent = static_cast<float>(font->GetDescent());
    const float pitch = static_cast<float>(font->GetLineSkip()) * settings.lineSpacing;
    // Half of what the pitch leaves over goes above the text: pitch 30, ascent 20 and descent 6
    // put the baseline 22 below the line's top. A tight line spacing makes this negative.
    const float lead = std::round(0.5f * (pitch - ascent - descent));
    // Such a formula keeps a little room from the lines around it.
    const float room = std::ceil(0.08f * static_cast<float>(size));
    for (const LineRange& range : broken.lines) {
        float above = 0.f;
        float below = 0.f;
        for (std::size_t i = range.begin; i < range.end; ++i) {
            const TextPiece& piece = result.pieces[i];
            if (piece.kind != TextPiece::Kind::Formula) continue;
            if (piece.formula->ascent > ascent) {
                // At size 20 the room is 2, so a formula rising 21.3 over a font ascent of 16 adds
                // 22 + 2 - 16 = 8. The tallest formula decides, not the sum.
                above = std::max(above, std::ceil(piece.formula->ascent) + room - ascent);
            }
            if (piece.formula->descent > descent) {
                below = std::max(below, std::ceil(piece.formula->descent) + room - descent);
            }
        }
        Line line;
        line.range = range;
        line.height = pitch + above + below;
        // Only the extra above moves the baseline; the extra below just pushes the next line down.
        line.baseline = lead + ascent + above;
        result.lines.push_back(line);
    }
    return result;
}

TextLayouter::Measure TextLayouter::MeasureAt(std::string_view text, const TextSettings& settings,
                                              int size, float maxWidth) {
    Measure measure;
    const Lines lines = BreakAt(text, settings, size, maxWidth);
    measure.lineCount = lines.lines.size();
    measure.brokeWord = lines.brokeWord;
    for (const Line& line : lines.lines) {
        measure.width = std::max(measure.width, line.range.width);
        measure.height += line.height;
    }
    return measure;
}

TextLayout TextLayouter::LayoutAt(std::string_view text, const TextSettings& settings, int size,
                                  float width, float height) {
    TextLayout layout;
    layout.width = width;
    layout.height = height;
    layout.fontSize = size;
    const Lines lines = BreakAt(text, settings, size, MaxWidthFor(settings, width));
    layout.brokeWord = lines.brokeWord;
    for (const Line& line : lines.lines) {
        // The content size counts all lines, including those truncation drops below.
        layout.contentWidth = std::max(layout.contentWidth, line.range.width);
        layout.contentHeight += line.height;
    }

    std::size_t kept = lines.lines.size();
    float keptHeight = layout.contentHeight;
    // Keeps whole lines from the top while they fit: three lines of 20 in a height of 50 leave
    // two. The first line stays even when it alone is too tall, so truncated text never vanishes
    // entirely.
    if (settings.verticalOverflow == VerticalOverflow::Truncate && keptHeight > height + kSlack) {
        kept = 0;
        keptHeight = 0.f;
        while (kept < lines.lines.size() &&
               (kept == 0 || keptHeight + lines.lines[kept].height <= height + kSlack)) {
            keptHeight += lines.lines[kept].height;
            ++kept;
        }
        layout.truncated = kept < lines.lines.size();
    }

    // Alignment uses the kept height. Lines that overflow the rectangle make this negative, so
    // middle-aligned text sticks out on both sides. Rounding keeps the line tops from gaining a
    // fraction here.
    float top = 0.f;
    if (settings.verticalAlign == VerticalAlign::Middle)
        top = std::round(0.5f * (height - keptHeight));
    if (settings.verticalAlign == VerticalAlign::Bottom) top = std::round(height - keptHeight);

    for (std::size_t l = 0; l < kept; ++l) {
        const Line& line = lines.lines[l];
        float x = 0.f;
        if (settings.horizontalAlign == HorizontalAlign::Center) {
            x = std::round(0.5f * (width - line.range.width));
        } else if (settings.horizontalAlign == HorizontalAlign::Right) {
            x = std::round(width - line.range.width);
        }
        LayoutLine placed;
        placed.x = x;
        placed.top = top;
        placed.width = line.range.width;
        placed.height = line.height;
        placed.baseline = top + line.baseline;
        placed.firstGlyph = layout.glyphs.size();

        float pen = x;
        for (std::size_t i = line.range.begin; i < line.range.end; ++i) {
            const TextPiece& piece = lines.pieces[i];
            // Kerning belongs between two neighbours, so the first piece on a line skips it and
            // starts exactly at x.
            if (i > line.range.begin) pen += piece.kern;
            if (piece.kind == TextPiece::Kind::Glyph) {
                layout.glyphs.push_back({piece.font, piece.codepoint, pen, placed.baseline, 1.f});
            } else if (piece.kind == TextPiece::Kind::Formula) {
                Flatten(*piece.formula, pen, placed.baseline, layout);
            }
            pen += piece.advance;
        }
        // Includes the glyphs Flatten added for formulas; rules and strokes have no such range per
        // line.
        placed.glyphCount = layout.glyphs.size() - placed.firstGlyph;
        layout.lines.push_back(placed);
        top += line.height;
    }
    return layout;
}

// Without best fit the style's size is used as it stands, not clamped to the library's limits.
TextLayout TextLayouter::Layout(std::string_view text, const TextSettings& settings, float width,
                                float height) {
    if (!settings.bestFit) return LayoutAt(text, settings, settings.style.size, width, height);

    // The largest size that fits; sizes fit less as they grow, so a binary
    // search finds it in a handful of layouts.
    int low = std::clamp(std::min(settings.bestFitMin, settings.bestFitMax), FontLibrary::kMinSize,
                         FontLibrary::kMaxSize);
    // Taking min and max first lets the two bounds come in either order.
    int high = std::clamp(std::max(settings.bestFitMin, settings.bestFitMax), FontLibrary::kMinSize,
                          FontLibrary::kMaxSize);
    const int smallest = low;
    // Stays in force when no size fits; the final layout may then break words, overflow or
    // truncate.
    int best = smallest;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        const Measure measure = MeasureAt(text, settings, mid, MaxWidthFor(settings, width));
        // A broken word rejects a size even if the height fits. The width test matters when lines
        // don't wrap, since they're then measured without a limit. For sizes 10 to 40, a fit at 25
        // moves the search to 33, and a miss there to 26 to 32.
        if (!measure.brokeWord && measure.height <= height + kSlack &&
            measure.width <= width + kSlack) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return LayoutAt(text, settings, best, width, height);
}

}  // namespace engine
