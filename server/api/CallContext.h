#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/ServerContext.h"
#include "server/api/FieldReader.h"
#include "server/api/Json.h"

namespace server {

// One "/app" call as a function handler sees it.
struct CallContext {
    ServerContext& server;
    const Json& fields;  // an object; a call sent with null fields gets an empty one
    // The caller's session, checked against the store; always set for
    // functions registered as needing a user.
    std::optional<int64_t> userId;
    std::string sessionToken;  // the live token behind userId; never log it
    std::string appVersion;    // the "_version" header
    std::string deviceId;      // the "_deviceid" header, "" when absent
    std::string requestId;
    std::string clientAddress;  // the peer's IP address, for the limits on guessing
    // Set by sign-in functions to the user they signed in, so instructions
    // queued for that user ride on this response.
    std::optional<int64_t> signedInUserId;

    FieldReader Fields() const { return FieldReader(fields); }
    int64_t UserId() const { return userId.value(); }
};

}  // namespace server
