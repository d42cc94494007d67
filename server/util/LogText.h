#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

class LogText {
  public:
    // Outside text made safe for one log line: at most `maxLength` bytes,
    // control characters and non-ASCII bytes shown as '?'.
    static std::string Printable(std::string_view text, std::size_t maxLength = 128);
};

}  // namespace server
