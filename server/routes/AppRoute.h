#pragma once

#include "server/api/ApiDispatcher.h"
#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"
#include "server/http/Router.h"

namespace server {

// POST "/app": the function call envelope.
class AppRoute {
  public:
    static constexpr std::size_t kMaxBodyBytes = 1 << 20;

    AppRoute(ApiDispatcher& dispatcher, std::size_t compressThreshold)
        : dispatcher_(dispatcher), compressThreshold_(compressThreshold) {}

    // Answers through `respond`, at once or after a password hash.
    void Handle(const HttpRequest& request, const Router::Respond& respond);

  private:
    ApiDispatcher& dispatcher_;
    std::size_t compressThreshold_;
};

}  // namespace server
