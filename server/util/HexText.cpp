/*
 * Maps each byte to two digits, high half first: 0xAF becomes "af". The unsigned cast keeps the
 * table index non-negative.
 */
#include "server/util/HexText.h"

namespace server {

std::string HexText::Encode(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

}  // namespace server
