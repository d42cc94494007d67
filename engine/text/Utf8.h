#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 reading and writing for the text layer. Malformed input never stops
// a text: each bad byte reads as U+FFFD, so every byte is accounted for.
class Utf8 {
  public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // The code point starting at `pos`; `pos` moves past it. At the end
    // returns 0 and leaves `pos` unchanged.
    static char32_t Next(std::string_view text, std::size_t& pos);
    static std::u32string Decode(std::string_view text);
    static void Append(std::string& out, char32_t codepoint);
    static std::string Encode(char32_t codepoint);
    static std::string Encode(std::u32string_view text);
};

}  // namespace engine
