#include "client/data/Scramble.h"

#include <cstdint>
#include <cstring>

namespace vorn {

namespace {

// The bytes are one big-endian bit string: eight of them at a time are one
// 64-bit word shifted as a whole, with the bits that cross in from the
// neighbouring byte.
std::uint64_t LoadBig(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return __builtin_bswap64(w);
}

void StoreBig(unsigned char* p, std::uint64_t w) {
    w = __builtin_bswap64(w);
    std::memcpy(p, &w, 8);
}

// Rotates right: each byte takes the low bits of the byte before it.
void RotateRight(const unsigned char* in, std::size_t n, int bits, unsigned char* out) {
    std::size_t i = 0;
    if (n > 8) {
        // The first word's "before" byte is the last byte of the text.
        StoreBig(out, (LoadBig(in) >> bits) | (std::uint64_t{in[n - 1]} << (64 - bits)));
        for (i = 8; i + 8 <= n; i += 8) {
            StoreBig(out + i,
                     (LoadBig(in + i) >> bits) | (std::uint64_t{in[i - 1]} << (64 - bits)));
        }
    }
    for (; i < n; ++i) {
        const unsigned before = in[i == 0 ? n - 1 : i - 1];
        out[i] = static_cast<unsigned char>((before << (8 - bits)) | (in[i] >> bits));
    }
}

// Rotates left: each byte takes the high bits of the byte after it.
void RotateLeft(const unsigned char* in, std::size_t n, int bits, unsigned char* out) {
    std::size_t i = 0;
    for (; i + 9 <= n; i += 8) {
        StoreBig(out + i, (LoadBig(in + i) << bits) | (std::uint64_t{in[i + 8]} >> (8 - bits)));
    }
    for (; i < n; ++i) {
        const unsigned after = in[i + 1 == n ? 0 : i + 1];
        out[i] = static_cast<unsigned char>((in[i] << bits) | (after >> (8 - bits)));
    }
}

template <class Rotate>
void Into(std::string_view bytes, int bits, std::string& out, Rotate rotate) {
    bits &= 7;
    out.resize(bytes.size());
    if (bytes.empty()) return;
    if (bits == 0) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return;
    }
    rotate(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), bits,
           reinterpret_cast<unsigned char*>(out.data()));
}

}  // namespace

void ScrambleInto(std::string_view bytes, int bits, std::string& out) {
    Into(bytes, bits, out, RotateRight);
}

void UnscrambleInto(std::string_view bytes, int bits, std::string& out) {
    Into(bytes, bits, out, RotateLeft);
}

std::string Scramble(std::string_view bytes, int bits) {
    std::string out;
    ScrambleInto(bytes, bits, out);
    return out;
}

std::string Unscramble(std::string_view bytes, int bits) {
    std::string out;
    UnscrambleInto(bytes, bits, out);
    return out;
}

}  // namespace vorn
