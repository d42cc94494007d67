#pragma once

#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"
#include "server/http/ResourceResolver.h"

namespace server {

// GET "/resources/<path>": files of the content folders, first match wins.
class ResourcesRoute {
  public:
    static constexpr std::string_view kPrefix = "/resources/";

    explicit ResourcesRoute(std::vector<std::filesystem::path> roots)
        : resolver_(std::move(roots)) {}

    HttpReply Handle(const HttpRequest& request);

  private:
    ResourceResolver resolver_;
};

}  // namespace server
