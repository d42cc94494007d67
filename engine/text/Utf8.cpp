/*
 * Converts between UTF-8 bytes and code points. Next does the decoding and Append the encoding;
 * Decode and the Encode overloads are built on them. Both directions turn values that are not
 * characters into the replacement code point, so neither reports an error.
 */
#include "engine/text/Utf8.h"

namespace engine {

char32_t Utf8::Next(std::string_view text, std::size_t& pos) {
    // A NUL byte in the text also reads as 0, so callers should test the position for the end, not
    // the result.
    if (pos >= text.size()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        // The minimum is the smallest value that needs this length. The bytes C0 80 decode to 0,
        // below 0x80, and are refused further down.
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte with no lead, or a lead of 0xF8 and up.
        ++pos;
        return kReplacement;
    }
    if (pos + length > text.size()) {
        // Only the lead is consumed when the sequence is cut short, so E2 82 at the end of a text
        // gives two replacements.
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            // Moving one byte keeps valid text after a broken lead: E2 41 42 reads as a
            // replacement, then "A" and "B".
            ++pos;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return value;
}

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    // No code point takes less than a byte, so the byte count is an upper bound.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) out.push_back(Next(text, pos));
    return out;
}

void Utf8::Append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8::Encode(char32_t codepoint) {
    std::string out;
    Append(out, codepoint);
    return out;
}

std::string Utf8::Encode(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) Append(out, c);
    return out;
}

}  // namespace engine
