/*
 * Turns typed text into an address with a display form and a comparison key, or into nothing if it
 * is not plausible; whether the mailbox exists is not checked.
 */
#include "server/functions/EmailAddress.h"

namespace server {

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool AllowedChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) return true;  // UTF-8 in international addresses
    if (u <= 0x20 || u == 0x7F) return false;
    return std::string_view("<>()[],;:\"\\").find(c) == std::string_view::npos;
}
}  // namespace

std::optional<EmailAddress> EmailAddress::Parse(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    if (text.size() < 3 || text.size() > 254) return std::nullopt;
    const std::size_t at = text.find('@');
    // Exactly one "@" may occur, so `at` splits the text without doubt and the loop below can let
    // that character through.
    if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view local = text.substr(0, at);
    const std::string_view domain = text.substr(at + 1);
    if (local.empty() || local.size() > 64 || domain.size() < 3) return std::nullopt;
    for (char c : text) {
        if (c != '@' && !AllowedChar(c)) return std::nullopt;
    }
    if (domain.find('.') == std::string_view::npos || domain.front() == '.' ||
        domain.back() == '.' || domain.find("..") != std::string_view::npos ||
        domain.front() == '-') {
        return std::nullopt;
    }
    EmailAddress address;
    address.display = std::string(text);
    address.key.reserve(text.size());
    for (char c : text) address.key += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return address;
}

}  // namespace server
