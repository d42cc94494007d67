#pragma once

#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"
#include "server/http/ResourceResolver.h"

namespace server {

// GET "/resources/<path>": files of the content folder.
class ResourcesRoute {
  public:
    static constexpr std::string_view kPrefix = "/resources/";

    explicit ResourcesRoute(std::filesystem::path contentDir) : resolver_(std::move(contentDir)) {}

    HttpReply Handle(const HttpRequest& request);

  private:
    ResourceResolver resolver_;
};

}  // namespace server
