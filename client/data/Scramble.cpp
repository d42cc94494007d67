#include "client/data/Scramble.h"

namespace {
unsigned char At(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}
}  // namespace

std::string Scramble(std::string_view bytes, int bits) {
    bits &= 7;
    std::string out(bytes);
    const std::size_t n = bytes.size();
    if (n == 0 || bits == 0) return out;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char before = At(bytes, i == 0 ? n - 1 : i - 1);
        out[i] = static_cast<char>((before << (8 - bits)) | (At(bytes, i) >> bits));
    }
    return out;
}

std::string Unscramble(std::string_view bytes, int bits) {
    bits &= 7;
    std::string out(bytes);
    const std::size_t n = bytes.size();
    if (n == 0 || bits == 0) return out;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char after = At(bytes, i + 1 == n ? 0 : i + 1);
        out[i] = static_cast<char>((At(bytes, i) << bits) | (after >> (8 - bits)));
    }
    return out;
}
