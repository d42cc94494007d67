#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/data/JSON.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace vorn {

// One HTTP GET: one object is one exchange, never retried. Exactly one of
// `call` (the response text) and `callError` (an error object) runs, once, on
// the main thread, from the engine's HTTP client update.
//
// A RequestGET keeps itself alive while its exchange runs, so it must be owned
// by a std::shared_ptr when Send is called.
class RequestGET : public std::enable_shared_from_this<RequestGET> {
  public:
    using Call = std::function<void(const std::string&)>;
    using CallError = std::function<void(JSON)>;

    engine::HttpRequest www;
    Call call;
    CallError callError;
    bool completed = false;
    std::string url;

    RequestGET(std::string u, Call c, CallError e);

    // Starts the exchange with a time-out of `timeout` seconds (0: none). A
    // second call is ignored.
    void Send(double timeout);

    // Reads `url` with a 10 s time-out; `call` gets the response parsed (a
    // NULL node when it is not JSON).
    static std::shared_ptr<RequestGET> SendGET(std::string url, std::function<void(JSON)> call,
                                               CallError callError);

    // The completion of the exchange; public so that the delivery rules can be
    // exercised with a made-up response.
    void Complete(const engine::HttpResponse& response);

  private:
    bool sent_ = false;
};

}  // namespace vorn
