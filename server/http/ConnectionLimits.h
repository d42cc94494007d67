#pragma once

#include <cstdint>

namespace server {

// What the HTTP layer allows one connection, from the settings.
struct ConnectionLimits {
    int maxConnections = 200;           // open at once; more wait in the listen backlog
    int64_t idleTimeoutMs = 15'000;     // no request under way
    int64_t requestTimeoutMs = 30'000;  // a request's reading, or an answer's writing
    int64_t warnIntervalMs = 10'000;    // a recurring failure is logged once per interval
};

}  // namespace server
