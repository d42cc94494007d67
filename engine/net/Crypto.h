#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The few cryptographic pieces the app's sign-in needs (OpenSSL underneath).
class Crypto {
  public:
    // The raw 32-byte SHA-256 digest.
    static std::string Sha256(std::string_view bytes);
    // Cryptographically random bytes; throws std::runtime_error when the
    // generator fails (never a weaker fallback).
    static std::string RandomBytes(std::size_t count);
    // Base64 with the URL alphabet ("-_") and no padding (RFC 4648 §5).
    static std::string Base64Url(std::string_view bytes);
    // Either alphabet, padding optional; nullopt for anything else.
    static std::optional<std::string> Base64UrlDecode(std::string_view text);
};

}  // namespace engine
