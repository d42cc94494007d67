#pragma once

#include <nlohmann/json.hpp>

namespace server {

// The server's JSON value. Ordered, so objects go out with their keys in the
// order they were written (the question lines need "id" first).
using Json = nlohmann::ordered_json;

}  // namespace server
