#pragma once

#include <cstddef>

#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"
#include "server/store/LogStore.h"
#include "server/util/Clock.h"
#include "server/util/RateLimit.h"
#include "server/util/ServerSettings.h"

namespace server {

// POST "/sendLogs": {"logs": Base64 of a gzip member, "deviceId", "version"}.
// The expanded log text is kept in the store. Outside input fills the disk
// here, so the expanded size is capped (`maxLogBytes`: the client never sends
// more than its 1,000,000-byte log), so are the uploads per device and per
// client address in each window, and so is the text kept in all (the oldest
// logs are dropped).
class LogsRoute {
  public:
    LogsRoute(LogStore& logs, const Clock& clock, const ServerSettings& settings);

    // The largest body a log of `maxLogBytes` can come in: the Base64 of a
    // stored (incompressible) gzip member, and the JSON around it.
    static std::size_t MaxBodyBytes(std::size_t maxLogBytes);

    HttpReply Handle(const HttpRequest& request);

  private:
    HttpReply TooMany(RateLimit& limit, const std::string& key, int64_t nowMs,
                      const char* message) const;

    LogStore& logs_;
    const Clock& clock_;
    std::size_t maxLogBytes_;
    int64_t maxStoreBytes_;
    RateLimit perDevice_;
    RateLimit perAddress_;
};

}  // namespace server
