/*
 * Measures and trims UTF-8 text by its bytes, without decoding or copying it.
 */
#include "server/quiz/QuizText.h"

namespace server {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// For "é", bytes C3 A9, C3 counts and A9 does not, which gives 1.
std::size_t QuizText::Length(std::string_view text) {
    std::size_t count = 0;
    // Every byte that is not a continuation byte starts a code point.
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Removes both bytes of a no-break space together, so no character is cut in half. Blank text
// gives an empty view. The result points into the caller's text, which must outlive it.
std::string_view QuizText::Trim(std::string_view text) {
    for (;;) {
        if (!text.empty() && IsAsciiSpace(text.front())) {
            text.remove_prefix(1);
        } else if (text.starts_with(kNoBreakSpace)) {
            text.remove_prefix(kNoBreakSpace.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && IsAsciiSpace(text.back())) {
            text.remove_suffix(1);
        } else if (text.ends_with(kNoBreakSpace)) {
            text.remove_suffix(kNoBreakSpace.size());
        } else {
            break;
        }
    }
    return text;
}

}  // namespace server
