#pragma once

#include "server/api/Json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Reading and writing JSON text that comes from outside.
class JsonText {
  public:
    static constexpr std::size_t kMaxDepth = 256;

    // nullopt for text that is not one JSON value, or that nests deeper than
    // kMaxDepth (the recursive parser would otherwise run out of stack).
    static std::optional<Json> Parse(std::string_view text);
    // Compact text; bytes that are not UTF-8 become U+FFFD instead of throwing.
    static std::string Dump(const Json& value);
};

}  // namespace server
