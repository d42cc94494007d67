/*
 * Answers with two addresses fixed at construction, the API's and the socket's, marked no-store so
 * that clients ask again each time.
 */
#include "server/routes/RedirectRoute.h"

namespace server {

HttpReply RedirectRoute::Handle(const HttpRequest&) const {
    HttpReply reply =
        HttpReply::Json(200, Json{{"serverURL", serverUrl_}, {"socketURI", socketUri_}});
    reply.SetHeader("Cache-Control", "no-store");
    return reply;
}

std::string RedirectRoute::SocketUriFor(const std::string& publicUrl) {
    std::string base = publicUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.rfind("https://", 0) == 0) return "wss://" + base.substr(8) + "/ws";
    if (base.rfind("http://", 0) == 0) return "ws://" + base.substr(7) + "/ws";
    return base + "/ws";
}

}  // namespace server
