/*
 * Extracts the type and PIN of a share link from its query string. Parse bounds the length of the
 * address, asks QueryValue for each key and then checks the decoded values. QueryValue cuts out
 * the query, walks its pairs and decodes both keys and values.
 */
#include "client/core/DeepLink.h"

#include <cctype>

namespace vorn {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding; a "%" without two hex digits stays as it is.
std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            // For example "%41" gives 4 * 16 + 1 = 65, the letter "A".
            out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string_view Query(std::string_view address) {
    const std::size_t question = address.find('?');
    if (question == std::string_view::npos) return {};
    std::string_view query = address.substr(question + 1);
    return query.substr(0, query.find('#'));
}

}  // namespace

std::optional<std::string> DeepLink::QueryValue(std::string_view address, std::string_view key) {
    std::string_view query = Query(address);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The rest is cut off before the key is compared, so the continue below moves on to the
        // next pair. The first matching key wins.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        if (Decode(pair.substr(0, eq)) != key) continue;
        // A key without "=" counts as present but empty, which Parse then refuses.
        return eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
    }
    return std::nullopt;
}

std::optional<DeepLink> DeepLink::Parse(std::string_view address) {
    if (address.size() > MAX_LINK_LENGTH) return std::nullopt;
    auto type = QueryValue(address, "type");
    auto pin = QueryValue(address, "pin");
    if (!type || !pin || type->empty() || pin->empty() || pin->size() > MAX_PIN_LENGTH) {
        return std::nullopt;
    }
    // The check sees the decoded PIN, so percent-encoded punctuation is refused too. The unsigned
    // type matters because isalnum is undefined for negative values.
    for (unsigned char c : *pin) {
        if (!std::isalnum(c)) return std::nullopt;
    }
    return DeepLink{std::move(*type), std::move(*pin)};
}

}  // namespace vorn
