#include "client/data/LoggerRedactor.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vorn {

namespace {

// Lower-case parts of field names that hold secrets.
constexpr std::array<std::string_view, 7> kSecretNames = {
    "password", "passwd", "senha", "token", "secret", "authorization", "credential"};

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Lower(text[at + i]) != word[i]) return false;
    }
    return true;
}

// The quote that opens a value at `at`: `"`, `'` or an escaped `\"`; empty
// when none.
std::string_view QuoteAt(std::string_view text, std::size_t at) {
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) return text.substr(at, 1);
    if (text.substr(at, 2) == "\\\"") return text.substr(at, 2);
    return {};
}

// End (exclusive) of a quoted value's contents starting at `at`, closed by `quote`.
std::size_t QuotedEnd(std::string_view text, std::size_t at, std::string_view quote) {
    std::size_t i = at;
    while (i < text.size()) {
        if (quote.size() == 1 && text[i] == '\\') {
            i += 2;
            continue;
        }
        if (text.substr(i, quote.size()) == quote) return i;
        // Inside an escaped JSON text, a doubly escaped quote stays inside.
        if (quote.size() == 2 && text.substr(i, 4) == "\\\\\\\"") {
            i += 4;
            continue;
        }
        ++i;
    }
    return text.size();
}

// End (exclusive) of a bare value starting at `at`.
std::size_t BareEnd(std::string_view text, std::size_t at) {
    std::size_t i = at;
    while (i < text.size()) {
        const char c = text[i];
        if (IsSpace(c) || c == '\n' || c == '\r' || c == ',' || c == ';' || c == '&' || c == '}' ||
            c == ']' || c == ')' || c == '"' || c == '\'' || c == '\\') {
            break;
        }
        ++i;
    }
    return i;
}

struct Span {
    std::size_t begin;
    std::size_t end;
};

// The value that follows a secret field name ending at `at`, if any:
// closing quote, spaces, ':' or '=', spaces, then a quoted or bare value.
bool ValueAfterName(std::string_view text, std::size_t at, Span& value) {
    std::size_t i = at;
    if (!QuoteAt(text, i).empty()) i += QuoteAt(text, i).size();
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size() || (text[i] != ':' && text[i] != '=')) return false;
    ++i;
    while (i < text.size() && IsSpace(text[i])) ++i;
    const std::string_view quote = QuoteAt(text, i);
    if (!quote.empty()) {
        const std::size_t begin = i + quote.size();
        value = {begin, QuotedEnd(text, begin, quote)};
    } else {
        std::size_t begin = i;
        // "Authorization: Bearer abc": the scheme is not the secret.
        if (StartsWithNoCase(text, begin, "bearer ")) begin += 7;
        value = {begin, BareEnd(text, begin)};
    }
    return value.end > value.begin;
}

void MaskFields(std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    std::size_t i = 0;
    const std::string_view view(text);
    while (i < view.size()) {
        std::string_view found;
        for (std::string_view name : kSecretNames) {
            if (StartsWithNoCase(view, i, name)) {
                found = name;
                break;
            }
        }
        if (found.empty()) {
            if (StartsWithNoCase(view, i, "bearer ") && (i == 0 || !IsNameChar(view[i - 1]))) {
                const std::size_t begin = i + 7;
                const std::size_t end = BareEnd(view, begin);
                if (end > begin) {
                    out.append(view.substr(copied, begin - copied));
                    out.append(LoggerRedactor::MASK);
                    copied = i = end;
                    continue;
                }
            }
            ++i;
            continue;
        }
        std::size_t nameEnd = i + found.size();
        while (nameEnd < view.size() && IsNameChar(view[nameEnd])) ++nameEnd;
        Span value{};
        if (!ValueAfterName(view, nameEnd, value)) {
            i = nameEnd;
            continue;
        }
        out.append(view.substr(copied, value.begin - copied));
        out.append(LoggerRedactor::MASK);
        copied = i = value.end;
    }
    if (copied == 0) return;
    out.append(view.substr(copied));
    text = std::move(out);
}

void MaskSecret(std::string& text, std::string_view secret) {
    std::size_t at = text.find(secret);
    while (at != std::string::npos) {
        text.replace(at, secret.size(), LoggerRedactor::MASK);
        at = text.find(secret, at + LoggerRedactor::MASK.size());
    }
}

}  // namespace

void LoggerRedactor::AddSecret(std::string_view secret) {
    if (secret.size() < MIN_SECRET_LENGTH) return;
    if (std::find(secrets_.begin(), secrets_.end(), secret) != secrets_.end()) return;
    secrets_.emplace_back(secret);
    if (secrets_.size() > MAX_SECRETS) secrets_.pop_front();
}

std::string LoggerRedactor::Redact(std::string_view text) const {
    std::string out(text);
    // Known secrets first: a field rule could otherwise mask only the part of
    // a secret that follows a name inside it.
    for (const std::string& secret : secrets_) MaskSecret(out, secret);
    MaskFields(out);
    return out;
}

}  // namespace vorn
