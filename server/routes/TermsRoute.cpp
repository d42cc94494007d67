/*
 * Loads one HTML page into memory at construction and serves that copy, so edits to the file show
 * only in a newly built route. A second handler redirects to the page's path.
 */
#include "server/routes/TermsRoute.h"

#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"

namespace server {

TermsRoute::TermsRoute(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Warning("terms: " + file.string() + " cannot be read; " + kPath +
                             " answers NOTFOUND");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file still sets page_ and is served as an empty page; a failed open leaves it
    // unset.
    page_ = text.str();
}

HttpReply TermsRoute::Handle(const HttpRequest&) const {
    if (!page_) throw ApiError::NotFound();
    HttpReply reply = HttpReply::Text(200, *page_, "text/html; charset=utf-8");
    reply.SetHeader("X-Content-Type-Options", "nosniff");
    // A static page: no scripts, no outside resources.
    reply.SetHeader("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    reply.SetHeader("Cache-Control", "no-cache");
    return reply;
}

HttpReply TermsRoute::Redirect(const HttpRequest&) const {
    HttpReply reply = HttpReply::Text(302, "", "text/plain; charset=utf-8");
    reply.SetHeader("Location", kPath);
    return reply;
}

}  // namespace server
