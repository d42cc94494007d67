#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The name and description of a league as other players will read them.
class LeagueText {
  public:
    static constexpr std::size_t kMaxNameCharacters = 40;
    static constexpr std::size_t kMaxDescriptionCharacters = 200;

    // `text` without leading and trailing blanks when it holds 1 to
    // `maxCharacters` code points and no control character (line breaks
    // included); nullopt otherwise. The text is valid UTF-8 (the JSON reader
    // checked it).
    static std::optional<std::string> Check(std::string_view text, std::size_t maxCharacters);
};

}  // namespace server
