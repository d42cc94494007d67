#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/data/JSON.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace vorn {

// One HTTP POST with a JSON body: one object is one exchange, never retried.
// Exactly one of `call` (the response text) and `callError` (an error object)
// runs, once, on the main thread, from the engine's HTTP client update.
//
// A Request keeps itself alive while its exchange runs, so it must be owned by
// a std::shared_ptr when Send is called (std::make_shared<Request>(...)).
class Request : public std::enable_shared_from_this<Request> {
  public:
    using Call = std::function<void(const std::string&)>;
    using CallError = std::function<void(JSON)>;

    // Seconds; what Send(0) uses.
    static double timeoutDefault();
    static void SetTimeoutDefault(double seconds);
    static bool useChunkedTransfer();
    static void SetUseChunkedTransfer(bool chunked);
    // Back to 10 s and no chunked transfer.
    static void ResetDefaults();

    // Number given by the API call queue.
    std::int32_t requestNum = 0;
    // The prepared transport request: method, address, headers and body.
    engine::HttpRequest www;
    JSON fields;
    Call call;
    CallError callError;
    // The result has been delivered; a second delivery is ignored.
    bool completed = false;
    std::string url;

    // A POST to `u` with "Content-Type: application/json" and then one header
    // per entry of `headers` when it is a map, in its order, valued by the
    // entry's string conversion (a NULL entry sends an empty value). The body
    // is the cached text of `f`, or "{}" when `f` is null.
    Request(std::string u, JSON f, Call c, CallError e, const JSON& headers = JSON::Null());

    // Starts the exchange. 0 (or less) means timeoutDefault; otherwise the
    // time-out in seconds. A second call is ignored.
    void Send(double timeout = 0);

    // Posts `fieldsO` to `url` with a 10 s time-out; `call` gets the response
    // parsed (a NULL node when it is not JSON).
    static std::shared_ptr<Request> Send(std::string url, const JSON& fieldsO,
                                         std::function<void(JSON)> call, CallError callError,
                                         const JSON& headers = JSON::Null());

    // The completion of the exchange; public so that the delivery rules can be
    // exercised with a made-up response.
    void Complete(const engine::HttpResponse& response);

  private:
    bool sent_ = false;
};

}  // namespace vorn
