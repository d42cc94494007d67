#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// One gzip member (RFC 1952) in and out of memory.
class Gzip {
  public:
    static std::string Compress(std::string_view bytes);
    // Expands exactly one whole member. A damaged or truncated member, trailing
    // bytes, or an expansion larger than `maxOutput` (a guard against
    // compression bombs from outside input) gives nullopt; `tooLarge`, when
    // given, tells the last apart. Inflating stops one byte past `maxOutput`.
    static std::optional<std::string> Expand(std::string_view member, std::size_t maxOutput,
                                             bool* tooLarge = nullptr);
};

}  // namespace server
