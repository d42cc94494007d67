#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "client/data/JSON.h"
#include "engine/net/HttpResponse.h"

namespace vorn {

// The end of an exchange shared by Request and RequestGET: hands the response
// text to the success handler, or an error object to the failure handler.
class RequestCompletion {
  public:
    using Call = std::function<void(const std::string&)>;
    using CallError = std::function<void(JSON)>;

    // On an HTTP or network error, callError gets the body when it reads as a
    // JSON object (the server's own error), otherwise ConnectionError of the
    // transport's error text. Otherwise call gets `text`.
    static void Deliver(const engine::HttpResponse& response, const std::string& text,
                        const Call& call, const CallError& callError);

    // {"error": description, "type": "CONNECTION"}.
    static JSON ConnectionError(std::string_view description);

    // Wraps a handler of JSON values into one of response texts.
    static Call Parsing(std::function<void(JSON)> call);
};

}  // namespace vorn
