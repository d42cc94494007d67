#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/api/Json.h"

namespace server {

// The "/app" body: one JSON object with exactly one key, the function name,
// whose value is the call's fields object or null.
struct Envelope {
    std::string function;
    Json fields;  // always an object (null fields become {})

    // Throws ApiError (BADREQUEST) for anything else.
    static Envelope Parse(std::string_view body);

    // The answer shape that carries server instructions ahead of the payload:
    // {"instructions": [...], "original": payload}.
    static Json WithInstructions(const std::vector<Json>& instructions, Json payload);
};

}  // namespace server
