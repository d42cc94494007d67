#pragma once

#include "server/api/ApiDispatcher.h"
#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"

namespace server {

// POST "/app": the function call envelope.
class AppRoute {
  public:
    static constexpr std::size_t kMaxBodyBytes = 1 << 20;

    AppRoute(ApiDispatcher& dispatcher, std::size_t compressThreshold)
        : dispatcher_(dispatcher), compressThreshold_(compressThreshold) {}

    HttpReply Handle(const HttpRequest& request);

  private:
    ApiDispatcher& dispatcher_;
    std::size_t compressThreshold_;
};

}  // namespace server
