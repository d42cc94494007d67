#pragma once

namespace vorn {

// Which bytes stand for themselves inside a JSON string: printable ASCII but
// the quote and the backslash. A table, as the reader and the writer test
// every byte of a string.
struct JSONPlainBytes {
    bool is[256] = {};
    constexpr JSONPlainBytes() {
        for (int c = 0x20; c < 0x7F; ++c) is[c] = true;
        is[static_cast<unsigned char>('"')] = false;
        is[static_cast<unsigned char>('\\')] = false;
    }
};
inline constexpr JSONPlainBytes kJSONPlainBytes{};

// The pieces of JSON string escaping the reader and the writer share.
struct JSONEscape {
    static constexpr bool IsPlain(unsigned char c) { return kJSONPlainBytes.is[c]; }

    // Writes "\u" and four lower-case hex digits of a UTF-16 unit at `out`;
    // returns out + 6.
    static constexpr char* PutUnit(char* out, unsigned unit) {
        constexpr char kHex[] = "0123456789abcdef";
        out[0] = '\\';
        out[1] = 'u';
        out[2] = kHex[(unit >> 12) & 15];
        out[3] = kHex[(unit >> 8) & 15];
        out[4] = kHex[(unit >> 4) & 15];
        out[5] = kHex[unit & 15];
        return out + 6;
    }
};

}  // namespace vorn
