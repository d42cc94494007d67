#pragma once

#include <string>
#include <string_view>

namespace vorn {

// UTF-8 decoding for JSON strings. Ill-formed input (stray continuation
// bytes, overlong forms, encoded surrogates, values past U+10FFFF, truncated
// sequences) decodes to U+FFFD, one replacement per maximal ill-formed
// subpart, as Unicode recommends. Strings therefore always hold well-formed
// UTF-8 and their text always matches them.
class JSONUtf8 {
  public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // Decodes the sequence starting at p (whose first byte is not ASCII) and
    // advances p past it.
    static char32_t Decode(const char*& p, const char* end);
    static void Append(std::string& out, char32_t cp);
    static bool IsValid(std::string_view text);
    // text with every ill-formed subpart replaced by U+FFFD.
    static std::string Sanitize(std::string_view text);
};

}  // namespace vorn
