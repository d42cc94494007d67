#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/cluster/ClusterKeys.h"
#include "server/cluster/RedisConnection.h"

namespace server {

// Which instance each signed-in user is connected to. An entry lives
// `ttlSeconds` unless refreshed, so the users of an instance that died
// (kill -9) are offline once their entries run out.
class ClusterPresence {
  public:
    ClusterPresence(RedisConnection& redis, ClusterKeys keys, std::string instance, int ttlSeconds)
        : redis_(redis),
          keys_(std::move(keys)),
          instance_(std::move(instance)),
          ttlSeconds_(ttlSeconds) {}

    // The user's first socket on this instance signed in (the newest wins).
    void Online(int64_t userId);
    // The user's last socket here ended; an entry another instance wrote stays.
    void Offline(int64_t userId);
    // Re-arms the entries of the users still connected here.
    void Refresh(const std::vector<int64_t>& userIds);
    // The instance the user is connected to, if any.
    std::optional<std::string> Where(int64_t userId);

    const std::string& Instance() const { return instance_; }

  private:
    RedisConnection& redis_;
    ClusterKeys keys_;
    std::string instance_;
    int ttlSeconds_;
};

}  // namespace server
