#pragma once

#include <vector>

namespace engine {

class Font;

// A glyph in a box: the pen position on the glyph's baseline, y up from the
// box's baseline. `scaleY` stretches it vertically about that baseline
// (fences that grow around tall contents).
struct BoxGlyph {
    const Font* font = nullptr;
    char32_t codepoint = 0;
    float x = 0.f;
    float y = 0.f;
    float scaleY = 1.f;
};

// A filled rectangle (a fraction's rule, a radical's bar); (x, y) is its
// lower-left corner, y up from the box's baseline.
struct BoxRule {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
};

// A straight stroke (the radical sign), y up from the box's baseline.
struct BoxStroke {
    float x0 = 0.f;
    float y0 = 0.f;
    float x1 = 0.f;
    float y1 = 0.f;
    float thickness = 1.f;
};

// One box of a typeset formula: its extent around its baseline origin
// (width to the right, ascent above and descent below, both positive when
// the ink reaches there) and what it draws, directly and through children
// placed relative to its origin.
struct MathBox {
    enum class Kind { Row, Glyphs, Fraction, Scripts, Radical, Space };
    // What a child is to its parent.
    enum class Role {
        Item,
        Base,
        Superscript,
        Subscript,
        Numerator,
        Denominator,
        Radicand,
        Index,
    };

    Kind kind = Kind::Row;
    Role role = Role::Item;
    // This box's origin in its parent's box, y up.
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float ascent = 0.f;
    float descent = 0.f;
    // The pixel size it was set at.
    int size = 0;
    std::vector<BoxGlyph> glyphs;
    std::vector<BoxRule> rules;
    std::vector<BoxStroke> strokes;
    std::vector<MathBox> children;

    float Height() const { return ascent + descent; }
    // The first child in this role (nullptr when none).
    const MathBox* Find(Role wanted) const {
        for (const MathBox& child : children) {
            if (child.role == wanted) return &child;
        }
        return nullptr;
    }
};

}  // namespace engine
