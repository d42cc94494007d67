#pragma once

#include <string>
#include <string_view>

namespace server {

// Patterns for `LOWER(column) LIKE ? ESCAPE '\'`, bound as a value: the
// searched text is matched literally, its wildcards and the escape itself
// escaped with '\'.
class LikePattern {
  public:
    // Matches a column whose text holds `text` anywhere, in any case for
    // ASCII letters (the column is compared in lower case).
    static std::string Holding(std::string_view text);
};

}  // namespace server
