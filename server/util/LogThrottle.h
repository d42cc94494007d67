#pragma once

#include <cstdint>
#include <string>

namespace server {

// Logs a recurring condition (accept failing, say) once per interval with
// the number of times it happened since, instead of once per try: a failure
// that repeats thousands of times a second must not flood the log.
class LogThrottle {
  public:
    explicit LogThrottle(int64_t intervalMs) : intervalMs_(intervalMs) {}

    // Counts one occurrence at `nowMs`; logs `message` as a warning when the
    // interval since the last line has passed (or at the first occurrence).
    void Warning(const std::string& message, int64_t nowMs);

  private:
    int64_t intervalMs_;
    bool logged_ = false;
    int64_t lastMs_ = 0;
    int64_t suppressed_ = 0;
};

}  // namespace server
