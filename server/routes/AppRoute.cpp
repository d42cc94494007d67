#include "server/routes/AppRoute.h"

namespace server {

HttpReply AppRoute::Handle(const HttpRequest& request) {
    if (request.body.size() > kMaxBodyBytes) return HttpReply::Error(ApiError::TooLarge());
    ApiCall call{request.body, request.Header("_token"), request.Header("_version"),
                 request.Header("_deviceid"), request.requestId};
    const ApiReply result = dispatcher_.Handle(call);
    HttpReply reply = HttpReply::Json(result.status, result.body);
    reply.CompressIfLarge(compressThreshold_);
    return reply;
}

}  // namespace server
