#pragma once

#include <functional>
#include <memory>
#include <optional>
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
    std::string clientAddress;  // the peer's IP address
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
    using Reply = std::function<void(ApiReply)>;

    ApiDispatcher(ServerContext& server, const FunctionTable& functions)
        : server_(server), functions_(functions) {}

    // `reply` runs once, on the I/O thread: before this returns for most
    // functions, later for those that wait for a password hash. The body is
    // read before this returns.
    void Handle(const ApiCall& call, Reply reply);
    // For functions that answer at once; throws std::logic_error otherwise.
    ApiReply Handle(const ApiCall& call);

  private:
    struct Pending;

    void Start(const ApiCall& call, const std::shared_ptr<Pending>& pending);
    void Finish(Pending& pending, const FunctionTable::Finish& finish);

    ServerContext& server_;
    const FunctionTable& functions_;
};

}  // namespace server
