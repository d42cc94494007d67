#pragma once

#include <cstddef>
#include <string>

namespace server {

// Cryptographic randomness from OpenSSL's RAND_bytes, for tokens, salts and
// codes. Throws std::runtime_error when the generator fails; never falls back
// to a weaker source.
class SecureRandom {
  public:
    static std::string Bytes(std::size_t count);
    // `count` random bytes as lower-case hexadecimal text.
    static std::string Hex(std::size_t count);
    // `count` uniform decimal digits (no modulo bias).
    static std::string Digits(std::size_t count);
};

}  // namespace server
