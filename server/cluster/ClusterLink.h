#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/cluster/ClusterInbox.h"
#include "server/cluster/ClusterPresence.h"
#include "server/cluster/RedisConnection.h"
#include "server/cluster/RoomDirectory.h"

namespace server {

// How an instance joins the cluster.
struct ClusterConfig {
    std::string redisUrl;
    std::string redisPassword;
    std::string instance;  // unique among the cluster's instances
    std::string address;   // where the others reach its "/ws" (ws://host:port/ws)
    std::string keyPrefix = "vorn:";
    int ttlSeconds = 60;  // presence, room claims and the instance entry, unless refreshed
};

// This instance's part of a cluster: its entry (name → address), the
// presence of its users, the rooms it holds and its inbox. Commands run on
// the caller's thread (the I/O thread) over one connection; the inbox reads
// on its own thread. Throws ClusterError when Redis cannot be reached.
class ClusterLink {
  public:
    explicit ClusterLink(ClusterConfig config);
    ~ClusterLink();
    ClusterLink(const ClusterLink&) = delete;
    ClusterLink& operator=(const ClusterLink&) = delete;

    const std::string& Instance() const { return config_.instance; }
    ClusterPresence& Presence() { return presence_; }
    RoomDirectory& Rooms() { return rooms_; }

    // Reads this instance's inbox until Stop(), handing each message over
    // on the inbox thread.
    void StartInbox(ClusterInbox::Handler handler);
    void Stop();

    // The instance `userId` is connected to when it is another one.
    std::optional<std::string> ElsewhereOf(int64_t userId);
    void Send(const std::string& instance, const std::string& message);
    // Another instance's "/ws" address, while that instance lives.
    std::optional<std::string> AddressOf(const std::string& instance);
    // Re-arms this instance's entry and its users' presence.
    void Heartbeat(const std::vector<int64_t>& users);
    // This instance leaves: its entry goes, so no player is forwarded here.
    void Leave();

  private:
    ClusterConfig config_;
    ClusterKeys keys_;
    RedisConnection redis_;
    ClusterPresence presence_;
    RoomDirectory rooms_;
    std::unique_ptr<ClusterInbox> inbox_;
};

}  // namespace server
