/*
 * Gives each guarded action its own limiters and turns a wait into a refusal the player can read.
 * Failed sign-ins get a growing delay, reset requests and wrong codes a fixed allowance per
 * window. The limiters share the clock but no counts, and RefuseIfWaiting records nothing, so
 * counting attempts is left to the caller.
 */
#include "server/limits/SignInLimits.h"

#include <algorithm>

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"

namespace server {

namespace {
constexpr int64_t kMinute = 60 * 1000;

AttemptLimiter::Rule Growing(int freeAttempts, const ServerSettings& s) {
    return {freeAttempts, int64_t(s.signInWindowMinutes) * kMinute, s.signInDelayMs,
            int64_t(s.signInMaxDelayMinutes) * kMinute};
}

AttemptLimiter::Rule Hard(int freeAttempts, int windowMinutes) {
    // With a base delay of 0, WaitFor holds the key until the whole window has passed since its
    // last counted attempt.
    return {freeAttempts, int64_t(windowMinutes) * kMinute, 0, 0};
}

// "30 segundos", "1 minuto", "15 minutos".
std::string WaitText(int64_t waitMs) {
    if (waitMs < kMinute) {
        // Rounded up so that the text never promises too short a wait: 1 ms reads as 1 second,
        // 59500 ms as 60.
        const int64_t seconds = std::max<int64_t>((waitMs + 999) / 1000, 1);
        return std::to_string(seconds) + (seconds == 1 ? " segundo" : " segundos");
    }
    // Also rounded up: 60001 ms reads as 2 minutes.
    const int64_t minutes = (waitMs + kMinute - 1) / kMinute;
    return std::to_string(minutes) + (minutes == 1 ? " minuto" : " minutos");
}
}  // namespace

SignInLimits::SignInLimits(const ServerSettings& s, const Clock& clock)
    : failedSignInsByAccount(clock, Growing(s.signInFailures, s)),
      failedSignInsByAddress(clock, Growing(s.signInFailuresPerAddress, s)),
      resetRequestsByAccount(clock, Hard(s.resetRequests, s.resetWindowMinutes)),
      resetRequestsByAddress(clock, Hard(s.resetRequestsPerAddress, s.resetWindowMinutes)),
      wrongCodesByAddress(clock, Hard(s.resetCodeTriesPerAddress, s.resetWindowMinutes)) {}

void SignInLimits::RefuseIfWaiting(int64_t waitMs, const std::string& what) {
    if (waitMs <= 0) return;
    throw ApiError(429, ErrorType::kTooManyAttempts,
                   what + " Tente novamente em " + WaitText(waitMs) + ".");
}

}  // namespace server
