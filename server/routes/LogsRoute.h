#pragma once

#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"
#include "server/store/LogStore.h"
#include "server/util/Clock.h"

namespace server {

// POST "/sendLogs": {"logs": Base64 of a gzip member, "deviceId", "version"}.
// The expanded log text is kept in the store.
class LogsRoute {
  public:
    static constexpr std::size_t kMaxBodyBytes = 8 << 20;
    static constexpr std::size_t kMaxLogBytes = 32 << 20;  // expanded

    LogsRoute(LogStore& logs, const Clock& clock) : logs_(logs), clock_(clock) {}

    HttpReply Handle(const HttpRequest& request);

  private:
    LogStore& logs_;
    const Clock& clock_;
};

}  // namespace server
