#pragma once

#include <cstdint>

#include "server/ServerContext.h"
#include "server/api/Json.h"

namespace server {

// What "userProgress" sends back: the records its `returnInfos` names. A key
// with a value other than null, false or 0 asks for its record; "cards" and
// "questions" carry the card and question-bank versions the device holds, and
// their records come only when the server's differ.
class SyncAnswer {
  public:
    // Throws ApiError (BADREQUEST) for a `returnInfos` that is not an object
    // or null, or whose keys hold anything but whole numbers and booleans.
    static void Check(const Json& returnInfos);
    static Json Build(ServerContext& server, int64_t userId, const Json& returnInfos);
};

}  // namespace server
