/*
 * Keeps the routes in one list, in the order they were added, and stores each handler in the
 * asynchronous form so that Handle has a single way to call them. Find serves both the early
 * body-limit question and the dispatch itself, so both pick the same route for the same method and
 * path.
 */
#include "server/http/Router.h"

#include "engine/platform/Log.h"
#include "server/api/ErrorTypes.h"
#include "server/util/LogText.h"
#include "server/util/SecureRandom.h"

namespace server {

// Wraps a handler that returns its reply: it runs to the end and answers within the call, and what
// it throws passes through to Handle.
Router::AsyncHandler Router::Answering(Handler handler) {
    return [handler = std::move(handler)](const HttpRequest& request, Respond respond) {
        respond(handler(request));
    };
}

void Router::Add(std::string method, std::string path, Handler handler, std::size_t maxBodyBytes) {
    AddAsync(std::move(method), std::move(path), Answering(std::move(handler)), maxBodyBytes);
}

void Router::AddAsync(std::string method, std::string path, AsyncHandler handler,
                      std::size_t maxBodyBytes) {
    routes_.push_back(
        {std::move(method), std::move(path), false, std::move(handler), maxBodyBytes});
}

void Router::AddPrefix(std::string method, std::string prefix, Handler handler) {
    routes_.push_back(
        {std::move(method), std::move(prefix), true, Answering(std::move(handler)), 0});
}

// The first route that fits both path and method wins, so an exact route must be added before a
// prefix that covers it. `pathKnown` turns true on a path match alone, which lets Handle tell 405
// from 404.
const Router::Route* Router::Find(const std::string& method, std::string_view path,
                                  bool& pathKnown) const {
    pathKnown = false;
    for (const Route& route : routes_) {
        const bool pathMatches =
            route.prefix ? path.substr(0, route.path.size()) == route.path : path == route.path;
        if (!pathMatches) continue;
        pathKnown = true;
        if (route.method == method) return &route;
    }
    return nullptr;
}

std::optional<std::size_t> Router::BodyLimit(const std::string& method,
                                             std::string_view path) const {
    bool pathKnown = false;
    const Route* route = Find(method, path, pathKnown);
    if (!route || route->maxBodyBytes == 0) return std::nullopt;
    return route->maxBodyBytes;
}

void Router::Handle(HttpRequest& request, Respond respond) const {
    if (request.requestId.empty()) request.requestId = SecureRandom::Hex(6);
    const std::string_view path = request.Path();
    bool pathKnown = false;
    const Route* match = Find(request.method, path, pathKnown);
    if (!match) {
        respond(HttpReply::Error(pathKnown ? ApiError::MethodNotAllowed() : ApiError::NotFound()));
        return;
    }
    // What a handler throws before answering is answered here; once it has
    // answered, nothing more is sent.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared because std::function copies this callable: a copy kept by a handler for
    // later sees an answer already given here, such as the error sent after a throw.
    auto once = [answered, respond](HttpReply reply) {
        if (*answered) return;
        *answered = true;
        respond(std::move(reply));
    };
    try {
        match->handler(request, once);
    } catch (const ApiError& error) {
        once(HttpReply::Error(error));
    } catch (const std::exception& e) {
        engine::Log::Error("http " + request.requestId + " " + request.method + " " +
                           LogText::Printable(path) + " failed: " + e.what());
        Json body = ApiError(500, ErrorType::kUnpredicted, ApiError::kUnpredictedMessage).ToJson();
        body["requestId"] = request.requestId;
        once(HttpReply::Json(500, body));
    }
}

}  // namespace server
