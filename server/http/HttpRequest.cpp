/*
 * Looks up header values and splits the query off the target.
 */
#include "server/http/HttpRequest.h"

namespace server {

namespace {
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds only A to Z, so the result does not depend on the locale.
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) return value;
    }
    return {};
}

std::string_view HttpRequest::Path() const {
    std::string_view path = target;
    // "/a?b=1" gives "/a"; without a '?', find returns npos and substr keeps everything.
    return path.substr(0, path.find('?'));
}

}  // namespace server
