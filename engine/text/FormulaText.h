#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A piece of formula text: plain words, shown exactly as written, or the
// mathematics between one \( and its \) (without the delimiters).
struct TextSegment {
    enum class Kind { Plain, Math };
    Kind kind = Kind::Plain;
    std::string text;

    friend bool operator==(const TextSegment&, const TextSegment&) = default;
};

// Splits formula text into plain and mathematical segments. Only \( opens
// mathematics (dollar signs are plain text, as in "R$ 10,00"). A \( without
// its \), or whose mathematics has unbalanced braces, makes everything from
// that \( on plain text, so no character is ever lost.
class FormulaText {
  public:
    static std::vector<TextSegment> Split(std::string_view text);
    // Whether the text opens any mathematics at all.
    static bool HasMarkup(std::string_view text);
    // Whether braces in the mathematics pair up (escaped \{ and \} aside).
    static bool BracesBalanced(std::string_view math);
};

}  // namespace engine
