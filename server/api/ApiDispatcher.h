#pragma once

#include <string>
#include <string_view>

#include "server/ServerContext.h"
#include "server/api/FunctionTable.h"
#include "server/api/Json.h"

namespace server {

// One "/app" request as the HTTP layer hands it over.
struct ApiCall {
    std::string_view body;
    std::string token;     // "_token"
    std::string version;   // "_version"
    std::string deviceId;  // "_deviceid"
    std::string requestId;
};

struct ApiReply {
    int status = 200;
    Json body;
};

// Runs "/app" calls: reads the envelope, checks the session, runs the
// function, turns every refusal or failure into the error object, and puts
// pending server instructions in front of the payload.
class ApiDispatcher {
  public:
    ApiDispatcher(ServerContext& server, const FunctionTable& functions)
        : server_(server), functions_(functions) {}

    ApiReply Handle(const ApiCall& call);

  private:
    ApiReply Run(const ApiCall& call, std::optional<int64_t>& replyUser, std::string& function);

    ServerContext& server_;
    const FunctionTable& functions_;
};

}  // namespace server
