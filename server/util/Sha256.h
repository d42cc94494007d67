#pragma once

#include <string>
#include <string_view>

namespace server {

class Sha256 {
  public:
    // The digest of `bytes` as 64 lower-case hexadecimal digits.
    static std::string Hex(std::string_view bytes);
};

}  // namespace server
