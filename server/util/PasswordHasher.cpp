/*
 * Derives, formats and checks salted password hashes. Hash draws a fresh salt and stores it with
 * the iteration count and the derived key; Verify splits that text again and repeats the
 * derivation with the stored salt and count. Malformed text is refused before any derivation is
 * run.
 */
#include "server/util/PasswordHasher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

#include "server/util/HexText.h"
#include "server/util/SecureRandom.h"

namespace server {

namespace {
constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Bounds an iteration count read back from the store, so a corrupted row
// cannot make one login run for hours.
constexpr int kMaxIterations = 10'000'000;

std::string Format(int iterations, std::string_view salt, std::string_view hash) {
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + HexText::Encode(salt) +
           "$" + HexText::Encode(hash);
}
}  // namespace

std::string PasswordHasher::Pbkdf2Sha256(std::string_view password, std::string_view salt,
                                         int iterations) {
    std::string out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1) {
        throw std::runtime_error("PKCS5_PBKDF2_HMAC failed");
    }
    return out;
}

namespace {
// Takes digit pairs only, so empty or odd-length text fails. The check on ptr catches a half-valid
// pair: in "4g" the parse succeeds but stops after the 4.
std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.empty() || hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        if (ec != std::errc() || ptr != hex.data() + i + 2) return std::nullopt;
        out += char(value);
    }
    return out;
}

// Keeps empty parts, so the result has one part more than there are separators: "a$$b" gives "a",
// "" and "b". The views point into the text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}
}  // namespace

PasswordHasher::PasswordHasher(int iterations, KeyDerivation derive)
    : iterations_(iterations), derive_(derive ? std::move(derive) : KeyDerivation(Pbkdf2Sha256)) {
    // The same range Verify accepts, so a hash made with this count is not refused later for its
    // count.
    if (iterations < 1 || iterations > kMaxIterations) {
        throw std::invalid_argument("PBKDF2 iteration count out of range");
    }
    // Random bytes stand in for the derived key, so building the decoy costs no derivation, yet
    // Verify parses it like a real entry.
    decoy_ = Format(iterations_, SecureRandom::Bytes(kSaltBytes), SecureRandom::Bytes(kHashBytes));
}

std::string PasswordHasher::Hash(std::string_view password) const {
    const std::string salt = SecureRandom::Bytes(kSaltBytes);
    return Format(iterations_, salt, derive_(password, salt, iterations_));
}

// Derives with the count from the stored text, not iterations_, so hashes made under another
// setting still verify.
bool PasswordHasher::Verify(std::string_view password, std::string_view stored) const {
    const auto parts = Split(stored, '$');
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    int iterations = 0;
    auto [ptr, ec] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // The ptr test refuses digits followed by other characters, such as "1000x".
    if (ec != std::errc() || ptr != parts[1].data() + parts[1].size() || iterations < 1 ||
        iterations > kMaxIterations) {
        return false;
    }
    const auto salt = FromHex(parts[2]);
    const auto expected = FromHex(parts[3]);
    if (!salt || !expected || expected->size() != kHashBytes) return false;
    const std::string actual = derive_(password, *salt, iterations);
    // The length is tested first because an injected derivation may return another size, and the
    // comparison reads exactly kHashBytes from both. CRYPTO_memcmp takes the same time wherever
    // the first difference lies.
    return actual.size() == kHashBytes &&
           CRYPTO_memcmp(actual.data(), expected->data(), kHashBytes) == 0;
}

}  // namespace server
