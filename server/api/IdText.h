#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace server {

// Ids as the app sends them back in text: decimal digits only, 1 to 18 of
// them (so they always fit in 64 bits), naming a number of at least 1.
class IdText {
  public:
    static constexpr std::size_t kMaxDigits = 18;

    // The id `text` names; nullopt for anything else (empty, a sign, spaces,
    // other characters, too many digits, 0).
    static std::optional<int64_t> Parse(std::string_view text);
};

}  // namespace server
