#pragma once

#include <string>

#include "engine/net/HttpHeaders.h"

namespace engine {

// The outcome of one exchange. A network error (no connection, time-out, TLS
// failure, bad request) has no status; an HTTP error is a status of 400 or more.
struct HttpResponse {
    long status = 0;
    // The headers of the last response when redirects were followed.
    HttpHeaders headers;
    std::string body;
    bool networkError = false;
    // The transport's description of the failure; for an HTTP error without a
    // network error, a short text naming the status.
    std::string errorText;

    bool IsHttpError() const { return status >= 400; }
    bool IsError() const { return networkError || IsHttpError(); }
};

}  // namespace engine
