#pragma once

#include <string>
#include <vector>

namespace engine {

// How a mathematical atom spaces against its neighbours.
enum class MathClass { Ordinary, Operator, Binary, Relation, Open, Close, Punctuation };

// The parsed form of the mathematics between \( and \).
struct MathNode {
    enum class Kind {
        Row,       // children side by side (a formula, a {group})
        Symbol,    // `text` in the math font (or the text font when `textFont`)
        Text,      // words from \text{...}, spaces kept, in the text font
        Fraction,  // children: numerator, denominator
        Scripts,   // children: base, superscript, subscript (empty rows when absent)
        Radical,   // children: radicand, index (an empty row when absent)
        Space,     // `space` ems of room
    };

    Kind kind = Kind::Row;
    MathClass mathClass = MathClass::Ordinary;
    std::string text;
    bool textFont = false;
    // Big operators (\sum, \int): drawn larger and centred on the math axis.
    bool large = false;
    float space = 0.f;
    bool hasSuperscript = false;
    bool hasSubscript = false;
    bool hasIndex = false;
    std::vector<MathNode> children;

    static MathNode Row() { return MathNode{}; }
    static MathNode MakeSymbol(std::string symbol, MathClass cls = MathClass::Ordinary) {
        MathNode node;
        node.kind = Kind::Symbol;
        node.text = std::move(symbol);
        node.mathClass = cls;
        return node;
    }
};

}  // namespace engine
