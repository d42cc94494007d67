#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "server/api/ApiError.h"
#include "server/api/Json.h"

namespace server {

// A response as the routes build it. Either `body` is sent, or, when `file`
// is set, that file's bytes (streamed from disk).
struct HttpReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::filesystem::path file;

    void SetHeader(std::string name, std::string value);
    std::string Header(const std::string& name) const;

    static HttpReply Json(int status, const server::Json& value);
    static HttpReply Error(const ApiError& error);
    static HttpReply Text(int status, std::string text, std::string contentType);
    static HttpReply File(std::filesystem::path path, std::string contentType);

    // Replaces a body of at least `threshold` bytes by the Base64 text of its
    // gzip member and marks it with "_comp: gzip", which the client expands.
    void CompressIfLarge(std::size_t threshold);
};

}  // namespace server
