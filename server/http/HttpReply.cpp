/*
 * Builds replies, with JSON and errors going through Text, and packs large bodies for the client.
 * Header names are compared exactly, case included, so SetHeader replaces only an entry spelled
 * the same way.
 */
#include "server/http/HttpReply.h"

#include "server/api/JsonText.h"
#include "server/util/Base64.h"
#include "server/util/Gzip.h"

namespace server {

void HttpReply::SetHeader(std::string name, std::string value) {
    for (auto& [key, existing] : headers) {
        if (key == name) {
            existing = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

std::string HttpReply::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) return value;
    }
    return {};
}

HttpReply HttpReply::Json(int status, const server::Json& value) {
    return Text(status, JsonText::Dump(value), "application/json; charset=utf-8");
}

HttpReply HttpReply::Error(const ApiError& error) {
    return Json(error.Status(), error.ToJson());
}

HttpReply HttpReply::Text(int status, std::string text, std::string contentType) {
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(text);
    reply.SetHeader("Content-Type", std::move(contentType));
    return reply;
}

HttpReply HttpReply::File(std::filesystem::path path, std::string contentType) {
    HttpReply reply;
    reply.file = std::move(path);
    reply.SetHeader("Content-Type", std::move(contentType));
    // Keeps browsers from guessing a type other than the one given.
    reply.SetHeader("X-Content-Type-Options", "nosniff");
    return reply;
}

void HttpReply::CompressIfLarge(std::size_t threshold) {
    // File replies stay as they are; a body of exactly `threshold` bytes is compressed.
    if (!file.empty() || body.size() < threshold) return;
    // Base64 turns 3 bytes into 4 characters, so the text is about a third longer than the gzip
    // data.
    body = Base64::Encode(Gzip::Compress(body));
    SetHeader("_comp", "gzip");
    SetHeader("Content-Type", "text/plain; charset=us-ascii");  // what is on the wire now
}

}  // namespace server
