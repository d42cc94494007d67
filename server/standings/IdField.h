#pragma once

#include <cstdint>
#include <optional>

#include "server/api/Json.h"

namespace server {

// Ids as the app sends them back: a whole number of at least 1, or its
// decimal text ("12", as the player search gives user ids).
class IdField {
  public:
    // The id in `value`; nullopt when it is none (another kind, 0, negative,
    // not digits, more than 18 digits).
    static std::optional<int64_t> Read(const Json& value);
    // The field `name` of the call's fields; refuses with BADREQUEST naming it
    // when absent or not an id.
    static int64_t Required(const Json& fields, const char* name);
};

}  // namespace server
