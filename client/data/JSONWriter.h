#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/data/JSON.h"

namespace vorn {

struct JSONNode;
class JSONArena;

// The text rules of JSON values: compact, no whitespace, pure ASCII.
// Strings escape '"', '\\', \b \f \n \r \t, and every other character
// outside 32..126 as \u and its UTF-16 code unit(s) in lower-case hex.
// Numbers use the general format with at most 15 significant digits for a
// double (7 for a float), "." as decimal point and exponents like 1E+16.
class JSONWriter {
  public:
    static constexpr int kDoubleDigits = 15;
    static constexpr int kFloatDigits = 7;

    // Room needed by EscapeChar and by WriteLong / WriteDouble.
    static constexpr std::size_t kMaxCharText = 12;
    static constexpr std::size_t kMaxNumberText = 32;

    // The escaped form of one character (no quotes) into out; its length.
    static std::size_t EscapeChar(char32_t cp, char* out);
    static std::size_t WriteLong(std::int64_t value, char* out);
    // Non-finite values have no JSON text: they are written as null.
    static std::size_t WriteDouble(double value, int digits, char* out);

    // Appends utf8 as a quoted, escaped JSON string.
    static void AppendString(std::string& out, std::string_view utf8);
    // Appends the escaped form of one character (no quotes).
    static void AppendChar(std::string& out, char32_t cp);
    static void AppendLong(std::string& out, std::int64_t value);
    // Non-finite values have no JSON text: they are written as null.
    static void AppendDouble(std::string& out, double value, int digits);
    // value as read back from its text of `digits` significant digits.
    static double RoundThroughText(double value, int digits);
    // A child inside a container: its cached text; a NULL node or the null
    // reference as null (an unreadable text kept by a NULL node never leaks
    // into its container's text).
    static void AppendChild(std::string& out, const JSON& child);

    // The text of a node from its value: for a container, its first level
    // built from the children's cached texts.
    static std::string Write(const JSONNode& node);
    // Writes the text of a whole freshly read tree into one string kept by
    // the tree's arena in a single pass and points every container's cached
    // text at its slice (the root's included); without an arena each
    // container gets a string of its own. Iterative, so depth is no concern.
    static void Rewrite(JSONNode& root, JSONArena* arena);
};

}  // namespace vorn
