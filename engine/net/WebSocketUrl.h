#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A ws:// or wss:// address taken apart: "wss://host:8443/path?q" gives
// secure, host "host", port "8443", target "/path?q". The scheme is
// case-insensitive; the port defaults to 80 or 443 and the target to "/";
// an IPv6 host is written in brackets ("ws://[::1]:9000/").
struct WebSocketUrl {
    bool secure = false;
    std::string host;
    std::string port;
    std::string target;

    // The Host header's value: the host, with the port unless it is the
    // scheme's default.
    std::string HostHeader() const;

    // Nothing for another scheme, an empty host, a bad port or user
    // information in the address.
    static std::optional<WebSocketUrl> Parse(std::string_view url);
};

}  // namespace engine
