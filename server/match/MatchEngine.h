#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/ServerContext.h"
#include "server/match/BotRoster.h"
#include "server/match/MatchBooking.h"
#include "server/match/QuestionDeck.h"
#include "server/match/Room.h"
#include "server/socket/SocketPeer.h"

namespace server {

// The versus matches: rooms per category, the lobby, invitations and the
// rooms' timers, on the server's clock. Takes the rooms' tasks of signed-in
// sockets ("EnterRoom", "ExitRoom", "SendInvites", "SendItem",
// "SelectOption"); a person is in at most one room at a time. I/O thread only.
class MatchEngine {
  public:
    using PeersOf = std::function<std::vector<std::shared_ptr<SocketPeer>>(int64_t userId)>;
    // Queues a handler on the I/O loop (asio::post).
    using Post = std::function<void(std::function<void()>)>;

    MatchEngine(ServerContext& server, BotRoster bots, PeersOf peersOf, Post post, uint32_t seed);

    static std::set<std::string> Tasks();
    void Handle(const std::shared_ptr<SocketPeer>& peer, const std::string& task,
                const Json& payload);
    // A signed-in socket ended: its person leaves their room.
    void PeerEnded(const std::shared_ptr<SocketPeer>& peer);
    // Runs what is due by `nowMs`.
    void Tick(int64_t nowMs);

    // When the next room timer is due; INT64_MAX when none is.
    int64_t NextDueMs() const;
    std::size_t RoomCount() const { return rooms_.size(); }
    // How late each round began after it was due, in milliseconds.
    const std::vector<int64_t>& RoundLateness() const { return lateness_; }

  private:
    struct Invite {
        int64_t roomId = 0;
        int64_t inviteeId = 0;
    };
    static constexpr std::size_t kMaxInvitesPerCall = 20;
    static constexpr std::size_t kMaxInvitesPerRoom = 60;

    void EnterRoom(const std::shared_ptr<SocketPeer>& peer, const Json& payload);
    void ExitRoom(const std::shared_ptr<SocketPeer>& peer);
    void SendInvites(const std::shared_ptr<SocketPeer>& peer, const Json& payload);
    Room* RoomOf(const SocketPeer& peer);
    Room* OpenLobby(int64_t categoryId);
    Room& NewRoom(int64_t categoryId);
    // Re-files the room's next deadline, or drops it when it ended.
    void Reschedule(Room& room);
    void DropRoom(int64_t roomId);
    // The end-of-match bookings, one per turn of the I/O loop.
    void Later(std::function<void()> job);
    void RunJob();

    ServerContext& server_;
    std::mt19937 random_;
    BotRoster bots_;
    QuestionDeck deck_;
    MatchBooking booking_;
    RoomServices services_;
    PeersOf peersOf_;
    Post post_;
    std::deque<std::function<void()>> jobs_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // posted jobs check it
    int64_t nextRoomId_ = 1;
    std::map<int64_t, std::unique_ptr<Room>> rooms_;
    std::unordered_map<const SocketPeer*, int64_t> roomOfPeer_;
    std::unordered_map<int64_t, const SocketPeer*> peerOfUser_;  // who is in a room, by user
    std::set<std::pair<int64_t, int64_t>> due_;                  // (due time, room id)
    std::unordered_map<int64_t, int64_t> dueOf_;
    std::unordered_map<std::string, Invite> invites_;
    std::unordered_map<int64_t, std::vector<std::string>> invitesOfRoom_;
    std::vector<int64_t> lateness_;
};

}  // namespace server
