/*
 * Converts between UTF-8 bytes and code points, turning whatever is ill-formed into U+FFFD instead
 * of failing. Decode does the checking and moves the caller's pointer by at least one byte, so the
 * loops in IsValid and Sanitize come to an end. Both handle ASCII bytes themselves and leave the
 * rest to Decode; Sanitize hands its results to Append, which encodes without checks. No state is
 * kept between calls.
 */
#include "client/data/JSONUtf8.h"

namespace vorn {

namespace {

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) {
    return c >= lo && c <= hi;
}

}  // namespace

// p must be below end, since the first byte is read without a check. The lead byte gives the
// number of continuation bytes and the top bits of the result, and each continuation byte adds six
// more: E2 82 AC goes 0x2, 0x82, 0x20AC.
char32_t JSONUtf8::Decode(const char*& p, const char* end) {
    const auto lead = static_cast<unsigned char>(*p);
    int count;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) {
        ++p;
        return lead;
    } else if (InRange(lead, 0xC2, 0xDF)) {
        count = 1;
        cp = lead & 0x1F;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        count = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;  // overlong
        if (lead == 0xED) hi = 0x9F;  // surrogates
    } else if (InRange(lead, 0xF0, 0xF4)) {
        count = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;  // overlong
        if (lead == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        // 80..BF, C0, C1 and F5..FF cannot start a sequence; one byte is skipped.
        ++p;
        return kReplacement;
    }
    const char* q = p + 1;
    for (int i = 0; i < count; ++i, ++q) {
        if (q == end) {
            p = q;
            return kReplacement;
        }
        const auto c = static_cast<unsigned char>(*q);
        if (i == 0 ? !InRange(c, lo, hi) : !InRange(c, 0x80, 0xBF)) {
            p = q;  // the offending byte starts the next sequence
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    p = q;
    return cp;
}

void JSONUtf8::Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool JSONUtf8::IsValid(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            continue;
        }
        const char* start = p;
        // The length alone would not do: F0 9F 98 cut short also takes three bytes, while an
        // ill-formed start with EF takes at most two.
        if (Decode(p, end) == kReplacement) {
            // A genuine U+FFFD is three bytes long; anything else was ill-formed.
            if (p - start != 3 || static_cast<unsigned char>(*start) != 0xEF) return false;
        }
    }
    return true;
}

std::string JSONUtf8::Sanitize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            out.push_back(*p++);
        } else {
            Append(out, Decode(p, end));
        }
    }
    return out;
}

}  // namespace vorn
