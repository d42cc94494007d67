/*
 * Sends one GET and delivers its result through the same rules as a POST, but without defaults,
 * extra headers or body expansion.
 */
#include "client/net/RequestGET.h"

#include <utility>

#include "client/net/RequestCompletion.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

constexpr double kStaticSendTimeout = 10;

}  // namespace

RequestGET::RequestGET(std::string u, Call c, CallError e)
    : call(std::move(c)), callError(std::move(e)), url(std::move(u)) {
    www.method = engine::HttpMethod::Get;
    www.url = url;
}

void RequestGET::Send(double timeout) {
    if (sent_) {
        engine::Log::Warning("RequestGET.Send called twice for " + url);
        return;
    }
    // Empty without an owning shared_ptr; the callback below needs it to keep this object alive
    // until the answer comes.
    std::shared_ptr<RequestGET> self = weak_from_this().lock();
    if (!self) {
        engine::Log::Error("RequestGET.Send on a RequestGET not owned by a shared_ptr: " + url);
        return;
    }
    sent_ = true;
    // Passed on unchanged: here 0 is not replaced by a default as it is in Request.
    www.timeoutSeconds = timeout;
    engine::HttpClient::Send(
        www, [self](const engine::HttpResponse& response) { self->Complete(response); });
}

std::shared_ptr<RequestGET> RequestGET::SendGET(std::string url, std::function<void(JSON)> call,
                                                CallError callError) {
    auto request = std::make_shared<RequestGET>(
        std::move(url), RequestCompletion::Parsing(std::move(call)), std::move(callError));
    request->Send(kStaticSendTimeout);
    return request;
}

void RequestGET::Complete(const engine::HttpResponse& response) {
    if (completed) return;
    // Set first, so a second delivery, even one made by a handler, does nothing.
    completed = true;
    RequestCompletion::Deliver(response, response.body, call, callError);
}

}  // namespace vorn
