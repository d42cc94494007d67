#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// Standard Base64 (RFC 4648, "+/" alphabet, "=" padding).
class Base64 {
  public:
    static std::string Encode(std::string_view bytes);
    // Line breaks and spaces are skipped; anything else outside the alphabet,
    // a bad length or misplaced padding gives nullopt.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace server
