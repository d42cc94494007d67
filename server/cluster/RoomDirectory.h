#pragma once

#include <optional>
#include <string>

#include "server/cluster/ClusterKeys.h"
#include "server/cluster/RedisConnection.h"

namespace server {

// Which instance holds each room, by the room's owner key, so that the
// players of one room meet on one instance: the first instance to claim a
// key holds the room; another that gets an entry for it forwards the player
// there. A claim lives `ttlSeconds` unless renewed, so the rooms of an
// instance that died are free again once their claims run out.
class RoomDirectory {
  public:
    RoomDirectory(RedisConnection& redis, ClusterKeys keys, std::string instance, int ttlSeconds)
        : redis_(redis),
          keys_(std::move(keys)),
          instance_(std::move(instance)),
          ttlSeconds_(ttlSeconds) {}

    // The instance that holds the room: this one when the key was free.
    std::string Claim(const std::string& ownerKey);
    // Keeps this instance's claim alive; false when it is not ours (any more).
    bool Renew(const std::string& ownerKey);
    // The room ended here; another instance's claim stays.
    void Release(const std::string& ownerKey);
    std::optional<std::string> HolderOf(const std::string& ownerKey);

  private:
    RedisConnection& redis_;
    ClusterKeys keys_;
    std::string instance_;
    int ttlSeconds_;
};

}  // namespace server
