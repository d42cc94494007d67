#pragma once

#include <string>

#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"

namespace server {

// GET "/vorn_redirect_21.json": where the client finds the API and the socket.
class RedirectRoute {
  public:
    static constexpr const char* kPath = "/vorn_redirect_21.json";

    RedirectRoute(std::string serverUrl, std::string socketUri)
        : serverUrl_(std::move(serverUrl)), socketUri_(std::move(socketUri)) {}

    HttpReply Handle(const HttpRequest& request) const;

    // "http://h:p" -> "ws://h:p/ws", "https://..." -> "wss://.../ws".
    static std::string SocketUriFor(const std::string& publicUrl);

  private:
    std::string serverUrl_;
    std::string socketUri_;
};

}  // namespace server
