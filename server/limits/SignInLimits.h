#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/limits/AttemptLimiter.h"
#include "server/util/Clock.h"
#include "server/util/ServerSettings.h"

namespace server {

// The limits on guessing: failed sign-ins (and wrong current passwords) per
// account and per client address, with a growing delay; password reset codes
// asked for per account and per address; wrong reset codes per address (the
// store counts them per account, across codes). Built from the settings.
struct SignInLimits {
    SignInLimits(const ServerSettings& settings, const Clock& clock);

    AttemptLimiter failedSignInsByAccount;
    AttemptLimiter failedSignInsByAddress;
    AttemptLimiter resetRequestsByAccount;
    AttemptLimiter resetRequestsByAddress;
    AttemptLimiter wrongCodesByAddress;

    // Throws TOOMANYATTEMPTS (429) when `waitMs` > 0, saying how long to wait.
    static void RefuseIfWaiting(int64_t waitMs, const std::string& what);
};

}  // namespace server
