#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// The birth-date input of the profile form: the mask applied as the user
// types, and the "dd/MM/yyyy" form the record's milliseconds are shown and
// read in (UTC midnight).
class ProfileBirthDate {
  public:
    static constexpr const char* PATTERN = "##/##/####";

    // The digits of `text` written into PATTERN: each "#" takes the next
    // digit, each "/" is copied, stopping when the digits or the pattern run
    // out (no trailing "/"; digits past the eighth are dropped).
    static std::string Mask(std::string_view text);
    // The caret after masking: old caret + new length - old length, at least 0.
    static int MovedCaret(int oldCaret, std::size_t oldLength, std::size_t newLength);
    // The date at 00:00 UTC in milliseconds since 1970, when `text` is exactly
    // "dd/MM/yyyy" and a real calendar day; nullopt otherwise.
    static std::optional<std::int64_t> Parse(std::string_view text);
    // "dd/MM/yyyy" of the UTC day holding `ms`.
    static std::string Format(std::int64_t ms);
};

}  // namespace vorn
