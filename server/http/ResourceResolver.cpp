/*
 * Turns a percent-encoded path into a canonical file path in two stages. The text is decoded once
 * and checked segment by segment, so a malformed one is BadPath before the disk is touched. Then
 * the folders are tried in order, and the first with a regular file at that place wins; a folder
 * that fails a step is skipped, so NotFound comes after the last one.
 */
#include "server/http/ResourceResolver.h"

#include <algorithm>
#include <system_error>

namespace server {

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Compares component by component, so "/srv/content2" is not below "/srv/content" although the
// text starts alike. Both paths must be canonical already, since links and ".." are not resolved
// here.
bool IsBelow(const std::filesystem::path& root, const std::filesystem::path& file) {
    auto r = root.begin();
    auto f = file.begin();
    for (; r != root.end(); ++r, ++f) {
        if (f == file.end() || *r != *f) return false;
    }
    return f != file.end();  // strictly below, not the folder itself
}
}  // namespace

std::optional<std::string> ResourceResolver::PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: "%4" has size 2, and 0 + 2 >= 2 refuses it, while "%41" passes
        // and gives 'A'.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = HexValue(text[i + 1]);
        const int lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

ResourceResolver::Result ResourceResolver::Resolve(std::string_view relative) const {
    const Result bad{{}, Refusal::BadPath};
    const Result missing{{}, Refusal::NotFound};

    const auto decoded = PercentDecode(relative);
    if (!decoded || decoded->empty()) return bad;
    if (decoded->find('\0') != std::string::npos || decoded->find('\\') != std::string::npos) {
        return bad;
    }
    std::filesystem::path joined;
    std::size_t start = 0;
    for (;;) {
        // Runs on the decoded text, so "a%2Fb" splits into "a" and "b" just like "a/b".
        const std::size_t slash = decoded->find('/', start);
        const std::string segment =
            decoded->substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment.empty() || segment.front() == '.') return bad;  // "", ".", "..", hidden
        joined /= segment;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }

    for (const auto& folder : roots_) {
        std::error_code ec;
        const auto root = std::filesystem::canonical(folder, ec);
        if (ec) continue;
        const auto file = std::filesystem::canonical(root / joined, ec);
        if (ec || !IsBelow(root, file)) continue;
        if (!std::filesystem::is_regular_file(file, ec) || ec) continue;
        return {file, std::nullopt};
    }
    return missing;
}

}  // namespace server
