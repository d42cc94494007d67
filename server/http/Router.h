#pragma once

#include <functional>
#include <string>
#include <vector>

#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"

namespace server {

// Finds the handler of a request by method and path (exact, or a prefix
// ending in "/"), and turns whatever a handler throws into the error object:
// ApiError as it is, anything else as UNPREDICTED with the request id, logged.
class Router {
  public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;
    // Delivers the reply, once; on the I/O thread.
    using Respond = std::function<void(HttpReply)>;
    // A handler that may answer later. The request is valid only during the
    // call; what the handler needs afterwards it copies.
    using AsyncHandler = std::function<void(const HttpRequest&, Respond)>;

    void Add(std::string method, std::string path, Handler handler);
    void AddAsync(std::string method, std::string path, AsyncHandler handler);
    // Matches every path that starts with `prefix`.
    void AddPrefix(std::string method, std::string prefix, Handler handler);

    // Gives the request its id when it has none. `respond` may run before
    // this returns.
    void Handle(HttpRequest& request, Respond respond) const;

  private:
    struct Route {
        std::string method;
        std::string path;
        bool prefix;
        AsyncHandler handler;
    };
    static AsyncHandler Answering(Handler handler);
    std::vector<Route> routes_;
};

}  // namespace server
