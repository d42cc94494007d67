#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vorn {

struct JSONNode;

// Reads JSON text (RFC 8259, strictly: no comments, no trailing commas, no
// byte order mark) into a tree of nodes in one pass without recursion. While
// reading it writes the document's compact text once and gives every node its
// slice of it as cached text.
//
// Numbers: a number whose text has a "." is a DOUBLE (rounded through its
// 15-digit text); any other number is a LONG, 0 when it is not a plain
// 64-bit integer (an exponent, or too many digits). An object key that
// repeats keeps its first position and its last value. Strings that are not
// well-formed UTF-8, and escaped surrogates that do not form a pair, read as
// U+FFFD.
class JSONReader {
  public:
    // Containers nested deeper than this make the text unreadable.
    static constexpr std::size_t kMaxDepth = 1000;

    // The root of the tree (its cached text compact, like every other node's),
    // or nullptr when the text cannot be read.
    static std::shared_ptr<JSONNode> Read(std::string_view text);
    // The same with `text` itself, as given, as the root's cached text.
    static std::shared_ptr<JSONNode> ReadKeepingText(std::string_view text);

    // The value of a JSON string text (with its quotes) that is known to be
    // well formed, such as a node's compact text.
    static std::string DecodeString(std::string_view quoted);
};

}  // namespace vorn
