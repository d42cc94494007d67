#pragma once

#include <string>

#include "engine/net/HttpHeaders.h"

namespace engine {

enum class HttpMethod { Get, Post };

// One HTTP exchange to start with HttpClient::Send.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    HttpHeaders headers;
    // Sent as is for POST (UTF-8 text in practice); ignored for GET.
    std::string body;
    // Whole-exchange limit in seconds; 0 (or less) leaves the transport's default (none).
    double timeoutSeconds = 0;
    // POST only: send the body with "Transfer-Encoding: chunked" instead of a length.
    bool chunked = false;
};

}  // namespace engine
