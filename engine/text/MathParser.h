#pragma once

#include <cstddef>
#include <string_view>

#include "engine/text/MathNode.h"

namespace engine {

// Reads the formula markup (the text between \( and \)) into a tree. It
// never fails: an unknown command stays as its literal text, a command that
// lacks its arguments shows its name, and nesting deeper than kMaxDepth is
// kept as literal text, so every character of the input shows up somewhere.
class MathParser {
  public:
    static constexpr int kMaxDepth = 32;

    static MathNode Parse(std::string_view math);

  private:
    explicit MathParser(std::string_view text) : text_(text) {}

    // Parses until the end, or past the "}" closing a group when `inGroup`.
    MathNode ParseRow(bool inGroup);
    // One atom with its arguments; false at the end or before "}".
    bool ParseAtom(MathNode& out);
    bool ParseArgument(MathNode& out);
    void ParseCommand(MathNode& out);
    void ParseScript(MathNode& row, bool superscript);
    bool ParseRawGroup(std::string& out);
    bool ParseDelimiter(MathNode& out, MathClass cls);
    // The text from `start` to the "}" matching the "{" before it, kept
    // literally when nesting is too deep.
    MathNode LiteralGroup(std::size_t start);

    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool AtEnd() const { return pos_ >= text_.size(); }
    void SkipSpaces();
    std::string_view ReadCommandName();

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace engine
