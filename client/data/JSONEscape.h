#pragma once

namespace vorn {

// What the reader and the writer share of the string escapes.
namespace JSONEscape {

// Bytes that stand for themselves inside a JSON string, in text and value:
// printable ASCII but the quote and the backslash.
struct PlainBytes {
    bool is[256] = {};
    constexpr PlainBytes() {
        for (int c = 0x20; c < 0x7F; ++c) is[c] = true;
        is[static_cast<unsigned char>('"')] = false;
        is[static_cast<unsigned char>('\\')] = false;
    }
};
inline constexpr PlainBytes kPlain;

// Writes \uXXXX (lower-case hex) for one UTF-16 code unit; the end of it.
inline char* PutUnit(char* out, unsigned unit) {
    constexpr char kHex[] = "0123456789abcdef";
    out[0] = '\\';
    out[1] = 'u';
    out[2] = kHex[(unit >> 12) & 15];
    out[3] = kHex[(unit >> 8) & 15];
    out[4] = kHex[(unit >> 4) & 15];
    out[5] = kHex[unit & 15];
    return out + 6;
}

}  // namespace JSONEscape

}  // namespace vorn
