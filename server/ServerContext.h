#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/api/InstructionQueue.h"
#include "server/auth/HashPool.h"
#include "server/content/Catalog.h"
#include "server/functions/MailOutbox.h"
#include "server/limits/SignInLimits.h"
#include "server/store/Store.h"
#include "server/util/Clock.h"
#include "server/util/PasswordHasher.h"
#include "server/util/ServerSettings.h"

namespace server {

// What every handler may reach. Lives as long as the running server; used
// only on its I/O thread, except the instruction queue and the hasher (which
// the hash pool's threads run).
struct ServerContext {
    const ServerSettings& settings;
    Store& store;
    const Clock& clock;
    const PasswordHasher& hasher;  // slow: call it through `hashing` only
    InstructionQueue& instructions;
    MailOutbox& outbox;
    const Catalog& catalog;
    HashPool& hashing;
    SignInLimits& limits;
    std::string publicUrl;  // what the redirect file announces; set once bound
    // Who is signed in on the real-time channel now (user ids, each once).
    // The channel answers it once it exists; unset: nobody.
    std::function<std::vector<int64_t>()> onlineUsers;

    int64_t NowMs() const { return clock.NowMs(); }
};

}  // namespace server
