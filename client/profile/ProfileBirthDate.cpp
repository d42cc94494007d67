/*
 * Converts a birth date between typed digits, the masked text and milliseconds at UTC midnight.
 * The functions share no state. Parse accepts just the full ten-character shape, so a half-typed
 * result of Mask gives nullopt until its eighth digit is in.
 */
#include "client/profile/ProfileBirthDate.h"

#include <chrono>
#include <cstdio>

namespace vorn {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The caller must have checked that the range lies inside the text and holds digits.
int Digits(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

std::string ProfileBirthDate::Mask(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (IsDigit(c)) digits += c;
    }
    std::string out;
    std::size_t next = 0;
    // "15" stays "15" because the digits run out before the slash is reached; "151" becomes
    // "15/1".
    for (const char* p = PATTERN; *p && next < digits.size(); ++p) {
        out += *p == '#' ? digits[next++] : *p;
    }
    return out;
}

int ProfileBirthDate::MovedCaret(int oldCaret, std::size_t oldLength, std::size_t newLength) {
    // Signed arithmetic lets a shrinking text go below zero before the clamp. Caret 3 with length
    // 3 growing to 4 gives 4.
    const long long moved = static_cast<long long>(oldCaret) + static_cast<long long>(newLength) -
                            static_cast<long long>(oldLength);
    return moved < 0 ? 0 : static_cast<int>(moved);
}

std::optional<std::int64_t> ProfileBirthDate::Parse(std::string_view text) {
    if (text.size() != 10 || text[2] != '/' || text[5] != '/') return std::nullopt;
    for (const std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u}) {
        if (!IsDigit(text[i])) return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day day{year{Digits(text, 6, 4)},
                             month{static_cast<unsigned>(Digits(text, 3, 2))},
                             std::chrono::day{static_cast<unsigned>(Digits(text, 0, 2))}};
    // Rejects well-shaped but impossible days such as 31/02/2000.
    if (!day.ok()) return std::nullopt;
    return duration_cast<milliseconds>(sys_days{day}.time_since_epoch()).count();
}

std::string ProfileBirthDate::Format(std::int64_t ms) {
    using namespace std::chrono;
    // Floor, not truncation: -1 ms belongs to 31/12/1969, while truncating would give 01/01/1970.
    const sys_days days = floor<std::chrono::days>(sys_time<milliseconds>{milliseconds{ms}});
    const year_month_day day{days};
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(day.day()),
                  static_cast<unsigned>(day.month()), static_cast<int>(day.year()));
    return text;
}

}  // namespace vorn
