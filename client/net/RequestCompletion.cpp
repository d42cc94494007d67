/*
 * Decides which of the two handlers a finished exchange reaches and shapes the error object; an
 * empty handler is skipped.
 */
#include "client/net/RequestCompletion.h"

#include <utility>

namespace vorn {

void RequestCompletion::Deliver(const engine::HttpResponse& response, const std::string& text,
                                const Call& call, const CallError& callError) {
    if (response.IsError()) {
        JSON error = JSON::Parse(text);
        // A body of "[1]" or plain text is not a map, so the transport's error text is reported
        // instead.
        if (!error.IsMap()) error = ConnectionError(response.errorText);
        if (callError) callError(error);
        return;
    }
    if (call) call(text);
}

JSON RequestCompletion::ConnectionError(std::string_view description) {
    return JSON::Rec({{"error", description}, {"type", "CONNECTION"}});
}

RequestCompletion::Call RequestCompletion::Parsing(std::function<void(JSON)> call) {
    return [call = std::move(call)](const std::string& text) {
        if (call) call(JSON::Parse(text));
    };
}

}  // namespace vorn
