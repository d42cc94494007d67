#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"

namespace server {

// The terms of use and privacy policy, one HTML page in Portuguese, at GET
// "/privacidade" and "/termos". GET "/politica_de_privacidade_vorn.pdf", the
// name devices open on their file host, is sent there.
class TermsRoute {
  public:
    static constexpr const char* kPath = "/privacidade";
    static constexpr const char* kTermsPath = "/termos";
    static constexpr const char* kDevicePath = "/politica_de_privacidade_vorn.pdf";

    // Reads `file` once; a missing file leaves the routes answering NOTFOUND.
    explicit TermsRoute(const std::filesystem::path& file);

    HttpReply Handle(const HttpRequest& request) const;
    HttpReply Redirect(const HttpRequest& request) const;

  private:
    std::optional<std::string> page_;
};

}  // namespace server
