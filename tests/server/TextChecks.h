/*
 * Tests whether a string has an exact length and uses only characters from a given set, with
 * ready-made sets for lowercase hex and decimal digits.
 */
#pragma once

#include <cstddef>
#include <string_view>

namespace server_test {

// `text` is exactly `length` characters, each found in `alphabet`.
inline bool IsMadeOf(std::string_view text, std::size_t length, std::string_view alphabet) {
    if (text.size() != length) return false;
    for (char c : text) {
        if (alphabet.find(c) == std::string_view::npos) return false;
    }
    // Empty text passes when the length is 0.
    return true;
}

inline bool IsLowerHex(std::string_view text, std::size_t length) {
    return IsMadeOf(text, length, "0123456789abcdef");
}

inline bool IsDigits(std::string_view text, std::size_t length) {
    return IsMadeOf(text, length, "0123456789");
}

}  // namespace server_test
