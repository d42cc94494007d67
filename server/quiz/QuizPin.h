#pragma once

#include <string>
#include <string_view>

namespace server {

// The six-character PINs that share a quiz: drawn from a cryptographic
// source over 32 letters and digits (no 0, O, 1 or I, which read alike), so
// about a billion are possible and none follows from another.
class QuizPin {
  public:
    static constexpr std::size_t kLength = 6;
    static constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

    static std::string Draw();
    // The PIN as looked up: ASCII letters in upper case, the rest as typed.
    static std::string Normalize(std::string_view typed);
};

}  // namespace server
