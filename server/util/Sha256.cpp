/*
 * Hashes a byte string in one OpenSSL call and returns the digest as hexadecimal text, throwing
 * std::runtime_error when OpenSSL reports a failure.
 */
#include "server/util/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "server/util/HexText.h"

namespace server {

std::string Sha256::Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("EVP_Digest failed");
    }
    return HexText::Encode(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace server
