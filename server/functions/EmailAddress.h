#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// An e-mail address as the server keeps it: the text as typed (trimmed) for
// display, and a case-folded key that makes addresses unique regardless of
// capitals.
struct EmailAddress {
    std::string display;
    std::string key;

    // nullopt for text that is not a plausible address: one "@", a non-empty
    // local part of at most 64 bytes, a dotted domain, no spaces or control
    // characters, at most 254 bytes in all.
    static std::optional<EmailAddress> Parse(std::string_view text);
};

}  // namespace server
