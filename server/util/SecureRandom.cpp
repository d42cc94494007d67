/*
 * Fills strings with random bytes from OpenSSL and renders them as hexadecimal or decimal text.
 * Both text forms draw from Bytes, so its exception on failure reaches their callers too.
 */
#include "server/util/SecureRandom.h"

#include <openssl/rand.h>

#include <stdexcept>

#include "server/util/HexText.h"

namespace server {

std::string SecureRandom::Bytes(std::size_t count) {
    std::string out(count, '\0');
    if (count > 0 &&
        RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("RAND_bytes failed");
    }
    return out;
}

std::string SecureRandom::Hex(std::size_t count) {
    return HexText::Encode(Bytes(count));
}

std::string SecureRandom::Digits(std::size_t count) {
    std::string out;
    out.reserve(count);
    // Skipped bytes can leave the text short, so fresh batches are drawn until it is full.
    while (out.size() < count) {
        for (char c : Bytes(count)) {
            const auto b = static_cast<unsigned char>(c);
            if (b >= 250) continue;  // 250 = 25 * 10: keeps every digit equally likely
            out += char('0' + b % 10);
            if (out.size() == count) break;
        }
    }
    return out;
}

}  // namespace server
