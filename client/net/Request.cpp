/*
 * Sends one JSON POST and delivers its result to one of two handlers. The constructor prepares the
 * transport request, Send adds the time-out and transfer mode and hands it over, and Complete
 * expands a compressed body before RequestCompletion picks the handler. The defaults are shared by
 * all requests and read at Send, so a change does not touch a request already sent.
 */
#include "client/net/Request.h"

#include <exception>
#include <utility>

#include "client/data/Compress.h"
#include "client/net/RequestCompletion.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

constexpr double kStaticSendTimeout = 10;

// The state behind the accessors of the same names.
struct RequestState {
    double timeoutDefault = 10;
    bool useChunkedTransfer = false;
};
RequestState state;

}  // namespace

double Request::timeoutDefault() {
    return state.timeoutDefault;
}
void Request::SetTimeoutDefault(double seconds) {
    state.timeoutDefault = seconds;
}
bool Request::useChunkedTransfer() {
    return state.useChunkedTransfer;
}
void Request::SetUseChunkedTransfer(bool chunked) {
    state.useChunkedTransfer = chunked;
}

void Request::ResetDefaults() {
    state.timeoutDefault = 10;
    state.useChunkedTransfer = false;
}

Request::Request(std::string u, JSON f, Call c, CallError e, const JSON& headers)
    : fields(std::move(f)), call(std::move(c)), callError(std::move(e)), url(std::move(u)) {
    www.method = engine::HttpMethod::Post;
    // Reads the member, since `u` has already been moved from; the same holds for `fields` below.
    www.url = url;
    www.headers.Set("Content-Type", "application/json");
    if (headers.IsMap()) {
        for (const auto& [name, value] : *headers.dict()) www.headers.Set(name, value.Str());
    }
    www.body = fields.IsNull() ? std::string("{}") : fields.ToString();
}

void Request::Send(double timeout) {
    if (sent_) {
        engine::Log::Warning("Request.Send called twice for " + url);
        return;
    }
    // Empty unless a shared_ptr owns this object; sent_ is still false then, so Send can be called
    // again once it is owned.
    std::shared_ptr<Request> self = weak_from_this().lock();
    if (!self) {
        engine::Log::Error("Request.Send on a Request not owned by a shared_ptr: " + url);
        return;
    }
    sent_ = true;
    // Send(0) and Send(-1) take the default, 10 s unless changed; Send(25) waits 25 s.
    www.timeoutSeconds = timeout > 0 ? timeout : state.timeoutDefault;
    www.chunked = state.useChunkedTransfer;
    // The callback holds `self`, which keeps the request alive even when the caller drops its
    // pointer.
    engine::HttpClient::Send(
        www, [self](const engine::HttpResponse& response) { self->Complete(response); });
}

std::shared_ptr<Request> Request::Send(std::string url, const JSON& fieldsO,
                                       std::function<void(JSON)> call, CallError callError,
                                       const JSON& headers) {
    auto request = std::make_shared<Request>(std::move(url), fieldsO,
                                             RequestCompletion::Parsing(std::move(call)),
                                             std::move(callError), headers);
    request->Send(kStaticSendTimeout);
    return request;
}

void Request::Complete(const engine::HttpResponse& response) {
    if (completed) return;
    // Set before any handler runs, so a Complete called from within a handler is ignored too.
    completed = true;

    std::string text = response.body;
    // Done before the error check in Deliver, so a compressed error body is expanded and can be
    // read as JSON as well.
    if (const std::string* comp = response.headers.Find("_comp"); comp && *comp == "gzip") {
        try {
            text = DecompressString(text);
        } catch (const std::exception& e) {
            // A damaged body is reported like any other broken exchange, so
            // that exactly one handler still runs.
            engine::Log::Error("Request: cannot expand the compressed response of " + url + ": " +
                               e.what());
            if (callError) {
                callError(RequestCompletion::ConnectionError(
                    std::string("Compressed response could not be expanded: ") + e.what()));
            }
            return;
        }
    }
    RequestCompletion::Deliver(response, text, call, callError);
}

}  // namespace vorn
