#pragma once

#include <string>
#include <string_view>

namespace server {

class HexText {
  public:
    // Lower-case hexadecimal digits, two per byte.
    static std::string Encode(std::string_view bytes);
};

}  // namespace server
