/*
 * Checks a person's name and returns it without the blanks around it. Check decodes the UTF-8 into
 * code points, trims and judges those, then cuts the matching bytes out of the original text;
 * Require turns its verdict into an ApiError.
 */
#include "server/functions/PersonName.h"

#include <vector>

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"

namespace server {

namespace {

// Decodes UTF-8; false for a malformed, overlong or surrogate sequence.
bool Decode(std::string_view text, std::vector<char32_t>& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return false;
        }
        // Checked before the loop below reads the continuation bytes, so a sequence cut off at the
        // end is refused rather than read past the text.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. "é" is C3 A9: the lead leaves 0x03, shifted to
            // 0xC0, and 0x29 makes it 0xE9.
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // kSmallest is indexed by sequence length. C0 80 decodes to 0 with length 2, below 0x80,
        // so it is refused as overlong.
        if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        out.push_back(cp);
        i += length;
    }
    return true;
}

// Unicode White_Space, and the zero-width characters that show nothing.
bool IsSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200D) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0x180E || c == 0xFEFF;
}

// Control characters (C0, DEL, C1) and the marks, embeddings, overrides and
// isolates that change the direction of the text around them.
bool IsForbidden(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

PersonName::Result PersonName::Check(std::string_view text, std::size_t maxCharacters) {
    std::vector<char32_t> points;
    if (!Decode(text, points)) return {{}, Problem::NotText};

    // The first code point that is not a space, and the one past the last.
    std::size_t first = 0, last = points.size();
    while (first < last && IsSpace(points[first])) ++first;
    while (last > first && IsSpace(points[last - 1])) --last;
    if (first == last) return {{}, Problem::Empty};
    // Looks only at what trimming left: a tab at either end is gone by now, one between two words
    // is refused.
    for (std::size_t i = first; i < last; ++i) {
        if (IsForbidden(points[i])) return {{}, Problem::ForbiddenCharacter};
    }
    // The limit counts code points, not bytes, and surrounding blanks do not use it up.
    if (last - first > maxCharacters) return {{}, Problem::TooLong};

    auto bytes = [](char32_t c) -> std::size_t {
        // These widths equal the bytes Decode read, because it refuses overlong forms. For "  Ana
        // " first is 2 and last is 5, so begin is 2 and size is 3.
        return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    };
    std::size_t begin = 0;
    for (std::size_t i = 0; i < first; ++i) begin += bytes(points[i]);
    std::size_t size = 0;
    for (std::size_t i = first; i < last; ++i) size += bytes(points[i]);
    return {std::string(text.substr(begin, size)), std::nullopt};
}

std::string PersonName::Require(std::string_view text) {
    Result result = Check(text);
    if (!result.problem) return std::move(result.name);
    switch (*result.problem) {
        case Problem::ForbiddenCharacter:
            throw ApiError(400, ErrorType::kInvalidName,
                           "O nome não pode ter caracteres de controle nem caracteres que mudam "
                           "a direção do texto.");
        case Problem::NotText:
            throw ApiError(400, ErrorType::kInvalidName, "O nome tem caracteres inválidos.");
        case Problem::Empty:
        // Empty and too long leave the switch for the message below, which states both demands at
        // once.
        case Problem::TooLong:
            break;
    }
    throw ApiError(400, ErrorType::kInvalidName,
                   "Informe o seu nome (até " + std::to_string(kMaxLength) + " caracteres).");
}

}  // namespace server
