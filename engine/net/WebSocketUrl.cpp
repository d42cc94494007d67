/*
 * Splits an address from left to right with string views: scheme, authority up to the first "/",
 * "?" or "#", then target. The authority is divided into host and port, and strings are copied
 * only into the result. Parse gives either a struct with every part filled in or nothing, and
 * HostHeader rebuilds the host form from such a struct.
 */
#include "engine/net/WebSocketUrl.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsValidPort(std::string_view port) {
    // Five digits reach at most 99999, which cannot overflow the unsigned value below.
    if (port.empty() || port.size() > 5) return false;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The end check refuses trailing text such as "80a"; the range check refuses 0 and 65536.
    return ec == std::errc() && end == port.data() + port.size() && value > 0 && value <= 65535;
}

}  // namespace

std::string WebSocketUrl::HostHeader() const {
    const bool isDefault = port == (secure ? "443" : "80");
    // Parse removes the brackets of an IPv6 host, so a colon in the name means they have to come
    // back: "::1" with port "9000" gives "[::1]:9000".
    const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return isDefault ? name : name + ":" + port;
}

std::optional<WebSocketUrl> WebSocketUrl::Parse(std::string_view url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    WebSocketUrl out;
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    if (scheme == "wss") {
        out.secure = true;
    } else if (scheme != "ws") {
        return std::nullopt;
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    const auto pathStart = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, pathStart);
    std::string_view target =
        pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
    // A fragment is not sent to the server: "/chat?x=1#top" becomes "/chat?x=1".
    if (const auto hash = target.find('#'); hash != std::string_view::npos)
        target = target.substr(0, hash);
    if (authority.find('@') != std::string_view::npos) return std::nullopt;

    std::string_view port;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // In "[::1]:9000" the closing bracket is at 4, so the host is the three characters "::1"
        // and ":9000" is left for the port.
        out.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1);
            if (!IsValidPort(port)) return std::nullopt;
        }
    } else {
        // Without brackets the first colon starts the port, so a bare "::1" fails: its port would
        // be ":1".
        const auto colon = authority.find(':');
        out.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (!IsValidPort(port)) return std::nullopt;
        }
    }
    if (out.host.empty()) return std::nullopt;
    out.port = port.empty() ? (out.secure ? "443" : "80") : std::string(port);
    out.target = target.empty() ? "/" : std::string(target);
    if (out.target.front() == '?') out.target.insert(0, "/");
    return out;
}

}  // namespace engine
