#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

    // `maxBodyBytes`: the largest body the route takes; 0 leaves the
    // connection's own limit.
    void Add(std::string method, std::string path, Handler handler, std::size_t maxBodyBytes = 0);
    void AddAsync(std::string method, std::string path, AsyncHandler handler,
                  std::size_t maxBodyBytes = 0);
    // Matches every path that starts with `prefix`.
    void AddPrefix(std::string method, std::string prefix, Handler handler);

    // The body limit of the route a request goes to, when it set one: read
    // from the header alone, before the body comes.
    std::optional<std::size_t> BodyLimit(const std::string& method, std::string_view path) const;

    // Gives the request its id when it has none. `respond` may run before
    // this returns.
    void Handle(HttpRequest& request, Respond respond) const;

  private:
    struct Route {
        std::string method;
        std::string path;
        bool prefix;
        AsyncHandler handler;
        std::size_t maxBodyBytes;
    };
    static AsyncHandler Answering(Handler handler);
    const Route* Find(const std::string& method, std::string_view path, bool& pathKnown) const;
    std::vector<Route> routes_;
};

}  // namespace server
