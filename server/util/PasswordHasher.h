#pragma once

#include <string>
#include <string_view>

namespace server {

// Slow salted password hashes: PBKDF2-HMAC-SHA256 with a random 16-byte salt
// per hash. The stored text names the scheme and the iteration count, so the
// count can be raised later without breaking existing accounts:
//   pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>
class PasswordHasher {
  public:
    explicit PasswordHasher(int iterations);

    std::string Hash(std::string_view password) const;
    // Constant-time comparison; false for a malformed stored text.
    static bool Verify(std::string_view password, std::string_view stored);

    int Iterations() const { return iterations_; }

  private:
    int iterations_;
};

}  // namespace server
