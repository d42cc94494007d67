/*
 * Holds back repeated warnings and adds their count to the next line logged.
 */
#include "server/util/LogThrottle.h"

#include "engine/platform/Log.h"

namespace server {

void LogThrottle::Warning(const std::string& message, int64_t nowMs) {
    // A clock that stepped back logs at once, rather than staying silent until it catches up.
    if (logged_ && nowMs - lastMs_ < intervalMs_ && nowMs >= lastMs_) {
        ++suppressed_;
        return;
    }
    std::string line = message;
    if (suppressed_ > 0) {
        line += " (" + std::to_string(suppressed_) + " more since the last report)";
    }
    engine::Log::Warning(line);
    logged_ = true;
    lastMs_ = nowMs;
    suppressed_ = 0;
}

}  // namespace server
