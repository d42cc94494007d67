/*
 * Converts between bytes and Base64 text by packing three bytes into a 24-bit number and cutting
 * it into four 6-bit indexes, or the reverse. Encode pads a short last group; Decode collects
 * sextets in a buffer and settles the padding after the loop.
 */
#include "server/util/Base64.h"

#include <array>
#include <cstdint>

namespace server {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet at compile time: -1 marks bytes outside it, because 0 is the valid value of
// 'A'.
constexpr std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = int8_t(i);
    return table;
}
constexpr std::array<int8_t, 256> kReverse = MakeReverse();
}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size, since size - 2 would wrap around for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                     uint32_t(uint8_t(bytes[i + 2]));
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte fills 8 of 12 bits, the rest being zero: "M" (0x4D) gives indexes 19 and 16, so
    // "TQ==".
    if (rest == 1) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t buffer = 0;
    int filled = 0;   // sextets in `buffer`
    int padding = 0;  // '=' seen
    std::size_t symbols = 0;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
        ++symbols;
        if (c == '=') {
            ++padding;
            if (padding > 2) return std::nullopt;
            continue;
        }
        if (padding > 0) return std::nullopt;  // data after padding
        const int8_t v = kReverse[static_cast<unsigned char>(c)];
        if (v < 0) return std::nullopt;
        buffer = (buffer << 6) | uint32_t(v);
        if (++filled == 4) {
            out += char((buffer >> 16) & 0xFF);
            out += char((buffer >> 8) & 0xFF);
            out += char(buffer & 0xFF);
            buffer = 0;
            filled = 0;
        }
    }
    // Padding counts as symbols here, so "TQ=" is refused.
    if (symbols % 4 != 0) return std::nullopt;
    // Empty or all-whitespace text ends here too and decodes to an empty string, not nullopt.
    if (padding == 0 && filled == 0) return out;
    // Three sextets hold 18 bits, of which the low 2 are filler: "TWE=" gives 79236, and shifts by
    // 10 and 2 yield 77 and 97, "Ma".
    if (padding == 1 && filled == 3) {
        out += char((buffer >> 10) & 0xFF);
        out += char((buffer >> 2) & 0xFF);
        return out;
    }
    if (padding == 2 && filled == 2) {
        out += char((buffer >> 4) & 0xFF);
        return out;
    }
    return std::nullopt;
}

}  // namespace server
