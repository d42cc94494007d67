#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace server {

// Slow salted password hashes: PBKDF2-HMAC-SHA256 with a random 16-byte salt
// per hash. The stored text names the scheme and the iteration count, so the
// count can be raised later without breaking existing accounts:
//   pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>
//
// Hash and Verify take as long as the count says (about 0.2 s at the default):
// run them on the HashPool, never on the I/O thread. Both are safe from any
// thread.
class PasswordHasher {
  public:
    // The key derivation: 32 bytes from the password, the salt and the count.
    // PBKDF2-HMAC-SHA256 unless a test puts its own in.
    using KeyDerivation = std::function<std::string(std::string_view password,
                                                    std::string_view salt, int iterations)>;

    explicit PasswordHasher(int iterations, KeyDerivation derive = {});

    std::string Hash(std::string_view password) const;
    // Constant-time comparison; false for a malformed stored text.
    bool Verify(std::string_view password, std::string_view stored) const;
    // A stored text no password matches, with the current count: verifying
    // against it costs what a real check costs, so a sign-in to an unknown
    // address takes as long as one with a wrong password.
    const std::string& Decoy() const { return decoy_; }

    int Iterations() const { return iterations_; }

    static std::string Pbkdf2Sha256(std::string_view password, std::string_view salt,
                                    int iterations);

  private:
    int iterations_;
    KeyDerivation derive_;
    std::string decoy_;
};

}  // namespace server
