#pragma once

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/ClusterRelay.h"
#include "server/ServerContext.h"
#include "server/cluster/ClusterLink.h"
#include "server/socket/SocketChannel.h"

namespace server {

// This instance in a cluster (the setting redis.url): its users' presence,
// invitations to users connected to other instances, and the players it
// forwards to rooms another instance holds. A room's owner key is
// "<instance>/<room id>", claimed in Redis by the instance that holds it.
// I/O thread only, but for the inbox's thread, which posts to it.
class ClusterNode {
  public:
    ClusterNode(boost::asio::io_context& io, ServerContext& server, SocketChannel& channel,
                ClusterConfig config);
    ~ClusterNode();

    const std::string& Instance() const { return link_.Instance(); }

    // A room task of a signed-in socket; true when it went to another
    // instance (the peer is in a room held there), false when it is this
    // instance's to handle.
    bool RouteRoomTask(const std::shared_ptr<SocketPeer>& peer, const std::string& task,
                       const Json& payload);
    // Where a room task goes when it is this instance's after all (the room's
    // instance could not be reached): the match engine.
    void SetLocalRooms(
        std::function<void(const std::shared_ptr<SocketPeer>&, const std::string&, const Json&)>
            local) {
        local_ = std::move(local);
    }
    void PeerEnded(const SocketPeer& peer);
    // Keeps this instance's entries alive; runs every kHeartbeatMs of the clock.
    void Tick(int64_t nowMs);
    void Stop();

    static constexpr int64_t kHeartbeatMs = 20'000;

  private:
    struct RemoteInvite {
        std::string ownerKey;  // the room's, held by another instance
        int64_t userId = 0;    // the invitee, here
    };
    static constexpr std::size_t kMaxRemoteInvites = 10'000;

    bool Invite(int64_t userId, int64_t roomId, const Json& showInvite);
    void OnMessage(const std::string& text);
    bool EnterElsewhere(const std::shared_ptr<SocketPeer>& peer, const Json& payload);

    boost::asio::io_context& io_;
    ServerContext& server_;
    SocketChannel& channel_;
    ClusterLink link_;
    ClusterRelay relay_;
    std::function<void(const std::shared_ptr<SocketPeer>&, const std::string&, const Json&)> local_;
    std::unordered_map<std::string, RemoteInvite> remoteInvites_;  // by invite id
    int64_t lastHeartbeatMs_ = 0;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // posted messages check it
};

}  // namespace server
