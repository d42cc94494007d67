#pragma once

#include <memory>

#include "engine/text/MathBox.h"

namespace engine {

class Font;

// One unit of a paragraph for line breaking: a glyph, a breakable space, a
// hard line break, or a whole typeset formula (never broken).
struct TextPiece {
    enum class Kind { Glyph, Space, Newline, Formula };

    Kind kind = Kind::Glyph;
    const Font* font = nullptr;
    char32_t codepoint = 0;
    float advance = 0.f;
    // Kerning against the piece before, applied only when both share a line.
    float kern = 0.f;
    std::shared_ptr<const MathBox> formula;

    bool BreaksLine() const { return kind == Kind::Newline; }
    bool IsSpace() const { return kind == Kind::Space; }
};

}  // namespace engine
