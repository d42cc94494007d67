/*
 * Refuses oversized bodies, then passes the body and its headers to the dispatcher and sends back
 * the result.
 */
#include "server/routes/AppRoute.h"

namespace server {

void AppRoute::Handle(const HttpRequest& request, const Router::Respond& respond) {
    if (request.body.size() > kMaxBodyBytes) {
        respond(HttpReply::Error(ApiError::TooLarge()));
        return;
    }
    ApiCall call{request.body,
                 request.Header("_token"),
                 request.Header("_version"),
                 request.Header("_deviceid"),
                 request.requestId,
                 request.remoteAddress};
    // May run after Handle has returned, so it holds copies of `respond` and the threshold, not
    // references to the request or this route.
    dispatcher_.Handle(call, [respond, threshold = compressThreshold_](const ApiReply& result) {
        HttpReply reply = HttpReply::Json(result.status, result.body);
        reply.CompressIfLarge(threshold);
        respond(std::move(reply));
    });
}

}  // namespace server
