/*
 * Joins this server instance to a cluster, so that a player connected here can be in a room
 * another instance holds. Invite sends an invitation to the instance where the user is connected,
 * and OnMessage there remembers the invite id and passes the task to the user's sockets. When the
 * user answers with "EnterRoom", RouteRoomTask has EnterElsewhere look that id up and open a relay
 * to the room's holder, which then carries the later room tasks. A false result from RouteRoomTask
 * leaves the task to this instance.
 */
#include "server/ClusterNode.h"

#include <boost/asio/post.hpp>

#include "engine/platform/Log.h"
#include "server/api/JsonText.h"
#include "server/socket/SocketSession.h"

namespace server {

ClusterNode::ClusterNode(boost::asio::io_context& io, ServerContext& server, SocketChannel& channel,
                         ClusterConfig config)
    : io_(io), server_(server), channel_(channel), link_(std::move(config)), relay_(io) {
    server_.remoteInvite = [this](int64_t userId, int64_t roomId, const Json& show) {
        return Invite(userId, roomId, show);
    };
    channel_.SetPresenceHook([this](int64_t userId, bool online) {
        try {
            if (online) {
                link_.Presence().Online(userId);
            } else {
                link_.Presence().Offline(userId);
            }
        } catch (const ClusterError& e) {
            engine::Log::Warning(std::string("cluster presence: ") + e.what());
        }
    });
    // The callback runs on the inbox's thread, so it touches no member and only posts the text to
    // the I/O thread. By the time the posted task runs, Stop may have been called or the node
    // destroyed, which is why the task tests its weak copy of life_ before using `this`.
    link_.StartInbox([this, &io, life = std::weak_ptr<int>(life_)](std::string text) {
        boost::asio::post(io, [this, life, text = std::move(text)] {
            if (life.lock()) OnMessage(text);
        });
    });
    engine::Log::Info("cluster: instance " + link_.Instance() + " joined");
}

ClusterNode::~ClusterNode() {
    Stop();
}

void ClusterNode::Stop() {
    // life_ doubles as the running flag: the destructor calls Stop again after an explicit Stop,
    // and that second call ends here.
    if (!life_) return;
    try {
        link_.Leave();
    } catch (const ClusterError& e) {
        engine::Log::Warning(std::string("cluster: leaving: ") + e.what());
    }
    link_.Stop();
    relay_.Shutdown();
    server_.remoteInvite = {};
    // From here on, inbox messages that were already posted find the token expired and do nothing.
    life_.reset();
}

// True means the message was sent, not that the user received it: OnMessage on the other side
// drops it when the user has no socket left there.
bool ClusterNode::Invite(int64_t userId, int64_t roomId, const Json& showInvite) {
    try {
        const auto where = link_.ElsewhereOf(userId);
        if (!where) return false;
        // Room 17 on instance "a" gets the key "a/17". The key travels in the message, so that the
        // invitee's instance can find the holder later.
        const std::string ownerKey = link_.Instance() + "/" + std::to_string(roomId);
        if (link_.Rooms().Claim(ownerKey) != link_.Instance()) {
            engine::Log::Warning("cluster: room " + ownerKey + " is claimed by another instance");
            return false;
        }
        const Json message{
            {"to", userId}, {"task", "ShowInvite"}, {"payload", showInvite}, {"room", ownerKey}};
        link_.Send(*where, JsonText::Dump(message));
        return true;
    } catch (const ClusterError& e) {
        engine::Log::Warning(std::string("cluster invitation: ") + e.what());
        return false;
    }
}

// {"to": user id, "task": name, "payload": ..., "room": owner key?}: a task
// for the user's sockets here, from another instance.
void ClusterNode::OnMessage(const std::string& text) {
    // With exceptions turned off, malformed text yields a discarded value, which is no object and
    // so fails the check below.
    const Json message = Json::parse(text, nullptr, false);
    if (!message.is_object() || !message.contains("to") || !message["to"].is_number_integer() ||
        !message.contains("task") || !message["task"].is_string()) {
        engine::Log::Warning("cluster: a message not understood was dropped");
        return;
    }
    const int64_t userId = message["to"].get<int64_t>();
    const auto peers = channel_.PeersOf(userId);
    if (peers.empty()) return;  // gone since
    const Json payload = message.value("payload", Json());
    if (message.value("task", "") == "ShowInvite" && payload.is_object() &&
        payload.contains("inviteId") && payload["inviteId"].is_string() &&
        message.contains("room") && message["room"].is_string()) {
        // Bounds the memory held by invitations nobody answers. At 10,000 entries all are
        // forgotten at once, and an "EnterRoom" for one of them is then treated as a task of this
        // instance.
        if (remoteInvites_.size() >= kMaxRemoteInvites) remoteInvites_.clear();
        remoteInvites_[payload["inviteId"].get<std::string>()] =
            RemoteInvite{message["room"].get<std::string>(), userId};
    }
    for (const auto& peer : peers) peer->Send(message["task"].get<std::string>(), payload);
}

bool ClusterNode::EnterElsewhere(const std::shared_ptr<SocketPeer>& peer, const Json& payload) {
    if (!payload.is_object() || !payload.contains("inviteId") || !payload["inviteId"].is_string()) {
        return false;
    }
    const auto it = remoteInvites_.find(payload["inviteId"].get<std::string>());
    // An invite id counts only for the user it was sent to; for another user the entry stays in
    // place.
    if (it == remoteInvites_.end() || it->second.userId != peer->UserId()) return false;
    // Copied because the erase destroys the entry. An invitation is used up by the first attempt,
    // even when its holder turns out to be gone.
    const RemoteInvite invite = it->second;
    remoteInvites_.erase(it);
    auto* session = dynamic_cast<SocketSession*>(peer.get());
    if (!session) return false;
    try {
        const auto holder = link_.Rooms().HolderOf(invite.ownerKey);
        const auto address = holder ? link_.AddressOf(*holder) : std::nullopt;
        if (!address) return false;  // its room or instance is gone: a stale invitation
        Json frame = Json::object();
        frame["EnterRoom"] = payload;
        // The callback may run long after this call, so it holds the peer and the node weakly and
        // does nothing if either has ended.
        relay_.Open(peer, *address, session->Token(), JsonText::Dump(frame),
                    [this, weak = std::weak_ptr<SocketPeer>(peer), payload,
                     life = std::weak_ptr<int>(life_)] {
                        auto stillThere = weak.lock();
                        if (!life.lock() || !stillThere || !local_) return;
                        // An invitation to a room that is gone: answered as a stale one.
                        local_(stillThere, "EnterRoom", payload);
                    });
        engine::Log::Info("cluster: user " + std::to_string(peer->UserId()) + " forwarded to " +
                          invite.ownerKey);
        return true;
    } catch (const ClusterError& e) {
        engine::Log::Warning(std::string("cluster forwarding: ") + e.what());
        return false;
    }
}

bool ClusterNode::RouteRoomTask(const std::shared_ptr<SocketPeer>& peer, const std::string& task,
                                const Json& payload) {
    if (task == "EnterRoom") {
        if (relay_.Relayed(*peer)) {
            relay_.Close(*peer);  // a new room, wherever it is
            // The holder signed the relay in there: the user is here again.
            try {
                link_.Presence().Online(peer->UserId());
            } catch (const ClusterError& e) {
                engine::Log::Warning(std::string("cluster presence: ") + e.what());
            }
        }
        return EnterElsewhere(peer, payload);
    }
    if (!relay_.Relayed(*peer)) return false;
    Json frame = Json::object();
    // The task name becomes the frame's single key, as in {"ExitRoom": payload}, the same form a
    // "SetUser" frame has.
    frame[task] = payload;
    relay_.Forward(*peer, JsonText::Dump(frame));
    if (task == "ExitRoom") relay_.Close(*peer);
    return true;
}

// The relay finds its links by the peer's address in memory. An entry left behind could be taken
// for that of a later peer at the same address.
void ClusterNode::PeerEnded(const SocketPeer& peer) {
    relay_.Close(peer);
}

void ClusterNode::Tick(int64_t nowMs) {
    // With the last beat at 100,000, a call at 119,999 returns and one at 120,000 beats. A clock
    // that went backwards, say to 90,000, beats at once instead of waiting to catch up.
    if (nowMs - lastHeartbeatMs_ < kHeartbeatMs && nowMs >= lastHeartbeatMs_) return;
    // Set before the attempt, so a failed heartbeat is tried again after a full period, not on the
    // next tick.
    lastHeartbeatMs_ = nowMs;
    try {
        link_.Heartbeat(channel_.SignedInUsers());
    } catch (const ClusterError& e) {
        engine::Log::Warning(std::string("cluster heartbeat: ") + e.what());
    }
}

}  // namespace server
