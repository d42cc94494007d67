#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// A link that opens a shared quiz or journey: any address whose query holds
// "type" and "pin", e.g. "vorn://share?type=quiz&pin=AB12CD" or the share
// text's "https://<host>/share?type=journey&pin=AB12CD". Query values are
// percent-decoded ("+" is a space); a fragment is ignored.
struct DeepLink {
    static constexpr const char* TYPE_QUIZ = "quiz";
    static constexpr const char* TYPE_JOURNEY = "journey";
    // Longer PINs are refused before anything stores them; the quiz and
    // journey screens check the exact length themselves.
    static constexpr std::size_t MAX_PIN_LENGTH = 32;
    static constexpr std::size_t MAX_LINK_LENGTH = 2048;

    std::string type;
    std::string pin;

    bool IsKnownType() const { return type == TYPE_QUIZ || type == TYPE_JOURNEY; }

    // The link's type and PIN; nullopt when the text has no query with a
    // non-empty "type" and "pin", is too long, or the PIN holds anything but
    // letters and digits.
    static std::optional<DeepLink> Parse(std::string_view address);
    // One query value of `address`, decoded; nullopt when absent.
    static std::optional<std::string> QueryValue(std::string_view address, std::string_view key);
};

}  // namespace vorn
