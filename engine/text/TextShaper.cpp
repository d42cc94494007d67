/*
 * Cuts text into the pieces that line breaking works on, measuring each at the requested size.
 * Shape sends plain text through ShapePlain, which decodes it, picks a font for each character and
 * records advance and kerning. Formula text is split first: plain segments take the same path, and
 * each mathematical one becomes a single piece holding its typeset box. All pieces go into one
 * vector in reading order.
 */
#include "engine/text/TextShaper.h"

#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/FormulaText.h"
#include "engine/text/MathTypesetter.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

void ShapePlain(std::string_view text, const std::string& fontName, int size,
                std::vector<TextPiece>& out) {
    // Kerning pairs only glyphs of one font standing next to each other.
    const Font* previousFont = nullptr;
    char32_t previousCodepoint = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = Utf8::Next(text, pos);
        if (c == '\r') {
            // "\r\n" and a lone "\r" both end a line.
            if (pos < text.size() && text[pos] == '\n') ++pos;
            c = '\n';
        }
        TextPiece piece;
        if (c == '\n') {
            piece.kind = TextPiece::Kind::Newline;
            out.push_back(piece);
            // The first glyph after a line break has no neighbour to kern against.
            previousFont = nullptr;
            continue;
        }
        // A tab is set as one ordinary space, so lines can break there too.
        if (c == '\t') c = ' ';
        piece.kind = c == ' ' ? TextPiece::Kind::Space : TextPiece::Kind::Glyph;
        piece.font = FontLibrary::Resolve(fontName, size, c);
        // The previous glyph is left as it was, so the next one kerns against the last glyph kept.
        if (!piece.font) continue;  // no font at all: already logged
        piece.codepoint = c;
        piece.advance = static_cast<float>(piece.font->GetMetrics(c).advance);
        if (previousFont == piece.font) {
            piece.kern = static_cast<float>(piece.font->GetKerning(previousCodepoint, c));
        }
        out.push_back(piece);
        previousFont = piece.font;
        previousCodepoint = c;
    }
}

}  // namespace

std::vector<TextPiece> TextShaper::Shape(std::string_view text, const TextSettings& settings,
                                         int size) {
    std::vector<TextPiece> pieces;
    // Plain text yields at most one piece per byte, so this is enough room for it.
    pieces.reserve(text.size());
    if (!settings.formula || !FormulaText::HasMarkup(text)) {
        ShapePlain(text, settings.style.font, size, pieces);
        return pieces;
    }
    TextStyle style = settings.style;
    // The size passed in wins over the style's own, so formulas match the plain glyphs around
    // them.
    style.size = size;
    const MathTypesetter typesetter(style);
    for (const TextSegment& segment : FormulaText::Split(text)) {
        if (segment.kind == TextSegment::Kind::Plain) {
            // Each call starts with no previous glyph, so nothing kerns across a formula.
            ShapePlain(segment.text, style.font, size, pieces);
            continue;
        }
        auto box = std::make_shared<MathBox>(typesetter.Typeset(segment.text));
        if (box->width <= 0.f && box->children.empty()) continue;  // "\(\)"
        TextPiece piece;
        piece.kind = TextPiece::Kind::Formula;
        // The width has to be read before the box is moved into the piece.
        piece.advance = box->width;
        piece.formula = std::move(box);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

}  // namespace engine
