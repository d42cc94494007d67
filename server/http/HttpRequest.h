#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// A request as the routes see it, free of the socket library's types.
struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // path and query, exactly as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string requestId;      // given by the router, for log lines and UNPREDICTED errors
    std::string remoteAddress;  // the peer's IP address as text, for the per-address limits

    // The value of the first header named `name` (ASCII case-insensitive), or "".
    std::string Header(std::string_view name) const;
    // The target without its query string.
    std::string_view Path() const;
};

}  // namespace server
