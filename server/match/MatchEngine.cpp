/*
 * Runs the versus rooms: it routes socket tasks to them, seats people, hands out invitations and
 * fires the rooms' timers. Each path that changes a room, be it a task, an exit or a tick, ends in
 * Reschedule, which files the next deadline or drops an ended room. The lookup maps by socket,
 * user, deadline and invitation must agree with rooms_, so entries are added and removed in step.
 * Bookings take a separate path, a queue worked off one job per posted handler. There are no
 * locks, so everything must run on the I/O thread.
 */
#include "server/match/MatchEngine.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "engine/platform/Log.h"
#include "server/game/ItemNames.h"
#include "server/match/OutOfRoom.h"
#include "server/records/UserRecord.h"
#include "server/util/SecureRandom.h"

namespace server {

namespace {
// Accepts a positive integer or a string that is entirely such a number: 42 and "42" both give 42,
// while "42x", " 42", "", 0 and "-3" give nothing.
std::optional<int64_t> UserIdOf(const Json& id) {
    if (id.is_number_integer())
        return id.get<int64_t>() > 0 ? std::optional(id.get<int64_t>()) : std::nullopt;
    if (!id.is_string()) return std::nullopt;
    const std::string text = id.get<std::string>();
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}
}  // namespace

// Members are built in the order the header declares them, so random_, bots_, deck_ and booking_
// exist before services_ is made from them; keep that order. The callbacks capture this, so the
// engine must stay at one address while rooms can call them.
MatchEngine::MatchEngine(ServerContext& server, BotRoster bots, PeersOf peersOf, Post post,
                         uint32_t seed)
    : server_(server),
      random_(seed),
      bots_(std::move(bots)),
      deck_(server.store.Questions().AllActive()),
      booking_(server, random_),
      services_{deck_,
                bots_,
                random_,
                MatchTiming(server.settings.matchTimePercent),
                [this](const Seat& seat, int position, int64_t categoryId, int rounds,
                       bool finished, int64_t endMs) {
                    return booking_.Book(seat, position, categoryId, rounds, finished, endMs);
                },
                [this](int64_t lateMs) {
                    // The cap keeps the list from growing without end on a long-running server;
                    // later values are dropped.
                    if (lateness_.size() < 1'000'000) lateness_.push_back(lateMs);
                },
                [this](std::function<void()> job) { Later(std::move(job)); },
                [this](const Seat& seat, const std::string& item) {
                    return server_.store.Users().TakeItem(seat.userId, item);
                },
                [this](const Seat& seat, const std::string& item) {
                    server_.store.Users().AddItem(seat.userId, item, 1, 0, ItemNames::kMaxItems);
                },
                server.settings.matchBotItemsPercent / 100.0},
      peersOf_(std::move(peersOf)),
      post_(std::move(post)) {}

// Without a post function the job runs at once and its exceptions reach the caller. Otherwise only
// a job that finds the queue empty posts a handler; RunJob posts the next ones.
void MatchEngine::Later(std::function<void()> job) {
    if (!post_) {
        job();
        return;
    }
    jobs_.push_back(std::move(job));
    if (jobs_.size() > 1) return;  // the running chain takes it
    // The handler may run after the engine is gone. The weak pointer to life_ has expired by then,
    // so this is not touched.
    post_([this, life = std::weak_ptr<int>(life_)] {
        if (life.lock()) RunJob();
    });
}

// The job is moved out, but its emptied slot stays at the front until it has finished. A job that
// calls Later therefore finds the queue occupied and does not start a second chain. A
// std::exception is logged here so that the jobs behind it still get their turn.
void MatchEngine::RunJob() {
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    try {
        job();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("match: end-of-match job failed: ") + e.what());
    }
    jobs_.pop_front();
    if (jobs_.empty()) return;
    post_([this, life = std::weak_ptr<int>(life_)] {
        if (life.lock()) RunJob();
    });
}

// These are the names Handle compares against; a new task has to be added in both places.
std::set<std::string> MatchEngine::Tasks() {
    return {"EnterRoom", "ExitRoom", "SendInvites", "SendItem", "SelectOption"};
}

void MatchEngine::Handle(const std::shared_ptr<SocketPeer>& peer, const std::string& task,
                         const Json& payload) {
    if (task == "EnterRoom") {
        EnterRoom(peer, payload);
    } else if (task == "ExitRoom") {
        ExitRoom(peer);
    } else if (task == "SendInvites") {
        SendInvites(peer, payload);
    } else if (task == "SendItem" || task == "SelectOption") {
        Room* room = RoomOf(*peer);
        if (!room) {
            peer->SendError(task, SocketError::kNotAllowed, "Você não está em uma sala.");
            return;
        }
        if (task == "SendItem") {
            room->SendItem(peer, payload, server_.NowMs());
        } else {
            room->SelectOption(peer, payload, server_.NowMs());
        }
        // Last, because it may destroy the room and leave the pointer dangling.
        Reschedule(*room);
    }
}

void MatchEngine::EnterRoom(const std::shared_ptr<SocketPeer>& peer, const Json& payload) {
    const bool shaped = payload.is_object() && payload.contains("categoryId") &&
                        payload["categoryId"].is_number_integer() &&
                        (!payload.contains("inviteId") || payload["inviteId"].is_null() ||
                         payload["inviteId"].is_string());
    if (!shaped) {
        peer->SendError("EnterRoom", SocketError::kBadRequest,
                        "Mensagem inválida: \"EnterRoom\" leva \"categoryId\" e \"inviteId\".");
        return;
    }
    const int64_t userId = peer->UserId();
    // This catches the same socket entering twice; the check by user below catches the same person
    // on another socket.
    if (RoomOf(*peer)) {
        peer->SendError("EnterRoom", SocketError::kNotAllowed, "Você já está em uma sala.");
        return;
    }
    // Turned down: the device is waiting for a lobby and hears why at once.
    if (peerOfUser_.contains(userId)) {
        OutOfRoom::Refuse(*peer, SocketError::kNotAllowed, OutOfRoom::kOtherDevice);
        return;
    }
    const int64_t categoryId = payload["categoryId"].get<int64_t>();
    if (!server_.catalog.Categories().contains(std::to_string(categoryId)) ||
        !deck_.Has(categoryId)) {
        OutOfRoom::Refuse(*peer, SocketError::kNotAllowed,
                          "Esta categoria não tem partidas disponíveis.");
        return;
    }
    Room* room = nullptr;
    const Json inviteId = payload.value("inviteId", Json(nullptr));
    if (inviteId.is_string()) {
        auto it = invites_.find(inviteId.get<std::string>());
        // An invitation works only for the person it was made for, and only while its room is in
        // the lobby with a free seat and the category matches. A failed attempt leaves it in
        // place; a successful one uses it up.
        if (it != invites_.end() && it->second.inviteeId == userId) {
            auto r = rooms_.find(it->second.roomId);
            if (r != rooms_.end() && r->second->InLobby() && r->second->HasFreeSeat() &&
                r->second->CategoryId() == categoryId) {
                room = r->second.get();
            }
        }
        if (!room) {
            OutOfRoom::Refuse(*peer, SocketError::kNotAllowed, "Convite inválido ou expirado.");
            return;
        }
        invites_.erase(it);
    }
    const auto user = server_.store.Users().FindById(userId);
    if (!user) {
        OutOfRoom::Refuse(*peer, SocketError::kAuth, "Conta não encontrada.");
        return;
    }
    // The order of preference is the invited room, then an open lobby of the category, then a new
    // room.
    if (!room) room = OpenLobby(categoryId);
    if (!room) room = &NewRoom(categoryId);

    const Json record = UserRecord::Build(server_.store, *user);
    Seat seat;
    seat.id = std::to_string(userId);
    seat.userId = userId;
    seat.peer = peer;
    seat.name = user->name;
    seat.thumbnail = record.value("thumbnail", Json("")).is_string()
                         ? record["thumbnail"].get<std::string>()
                         : std::string();
    seat.level = user->level;
    seat.items = record.value("items", Json::object());
    // The two maps are written together: the first finds the room of a socket, the second notices
    // a person who is already playing on another device.
    roomOfPeer_[peer.get()] = room->Id();
    peerOfUser_[userId] = peer.get();
    room->Join(std::move(seat), server_.NowMs());
    Reschedule(*room);
}

void MatchEngine::ExitRoom(const std::shared_ptr<SocketPeer>& peer) {
    Room* room = RoomOf(*peer);
    if (!room) return;  // the device also leaves after its own time-outs
    roomOfPeer_.erase(peer.get());
    // The user's entry is removed only if it points at this socket, so an entry made by the
    // person's other device survives.
    if (auto u = peerOfUser_.find(peer->UserId());
        u != peerOfUser_.end() && u->second == peer.get()) {
        peerOfUser_.erase(u);
    }
    room->Leave(*peer, server_.NowMs());
    Reschedule(*room);
}

void MatchEngine::PeerEnded(const std::shared_ptr<SocketPeer>& peer) {
    ExitRoom(peer);
}

void MatchEngine::SendInvites(const std::shared_ptr<SocketPeer>& peer, const Json& payload) {
    Room* room = RoomOf(*peer);
    if (!room || !room->InLobby()) {
        peer->SendError("SendInvites", SocketError::kNotAllowed,
                        "Convites só podem ser enviados do lobby.");
        return;
    }
    if (!payload.is_object() || !payload.contains("listIds") || !payload["listIds"].is_array() ||
        payload["listIds"].size() > kMaxInvitesPerCall) {
        peer->SendError("SendInvites", SocketError::kBadRequest,
                        "Mensagem inválida: \"listIds\" leva até " +
                            std::to_string(kMaxInvitesPerCall) + " ids.");
        return;
    }
    // The whole list is checked before the first invitation goes out, so one bad id means none is
    // sent. The sender's own id and repeats are dropped: [7, "7", 7] leaves a single 7.
    std::vector<int64_t> ids;
    for (const Json& id : payload["listIds"]) {
        const auto userId = UserIdOf(id);
        if (!userId) {
            peer->SendError("SendInvites", SocketError::kBadRequest, "Id de usuário inválido.");
            return;
        }
        if (*userId != peer->UserId() && std::find(ids.begin(), ids.end(), *userId) == ids.end()) {
            ids.push_back(*userId);
        }
    }
    std::vector<std::string>& ofRoom = invitesOfRoom_[room->Id()];
    std::string inviter;
    for (const Seat& seat : room->Seats()) {
        if (seat.peer.get() == peer.get()) inviter = seat.name;
    }
    for (int64_t userId : ids) {
        const auto peers = peersOf_ ? peersOf_(userId) : std::vector<std::shared_ptr<SocketPeer>>{};
        // People who are offline are skipped before the limit is tested, so they use up none of
        // the room's invitations.
        if (peers.empty()) continue;  // not online
        // Used invitations still count, since EnterRoom removes them from invites_ but not from
        // this list; the limit covers the room's whole life.
        if (ofRoom.size() >= kMaxInvitesPerRoom) break;
        const std::string inviteId = SecureRandom::Hex(16);
        invites_[inviteId] = Invite{room->Id(), userId};
        ofRoom.push_back(inviteId);
        // All of the person's sockets get the same id, so whichever enters first uses it up.
        for (const auto& invitee : peers) {
            invitee->Send("ShowInvite", Json{{"categoryId", room->CategoryId()},
                                             {"name", inviter},
                                             {"inviteId", inviteId}});
        }
    }
}

Room* MatchEngine::RoomOf(const SocketPeer& peer) {
    auto it = roomOfPeer_.find(&peer);
    if (it == roomOfPeer_.end()) return nullptr;
    auto r = rooms_.find(it->second);
    return r == rooms_.end() ? nullptr : r->second.get();
}

// rooms_ is ordered by id and ids only grow, so the oldest open lobby fills first.
Room* MatchEngine::OpenLobby(int64_t categoryId) {
    for (auto& [id, room] : rooms_) {
        if (room->CategoryId() == categoryId && room->InLobby() && room->HasFreeSeat()) {
            return room.get();
        }
    }
    return nullptr;
}

// The reference stays valid after the move because the map owns the room through a pointer. The
// room has no deadline filed until the caller runs Reschedule.
Room& MatchEngine::NewRoom(int64_t categoryId) {
    const int64_t id = nextRoomId_++;
    auto room = std::make_unique<Room>(id, categoryId, services_, server_.NowMs());
    Room& ref = *room;
    rooms_[id] = std::move(room);
    return ref;
}

// Rooms run in order of their deadlines. If a room's new deadline is still not past nowMs, it is
// advanced again in the same call: at Tick(1500) a room due at 1000 and next at 1400 runs twice.
// The loop ends only once every filed deadline lies after nowMs.
void MatchEngine::Tick(int64_t nowMs) {
    while (!due_.empty() && due_.begin()->first <= nowMs) {
        const int64_t id = due_.begin()->second;
        due_.erase(due_.begin());
        dueOf_.erase(id);
        auto it = rooms_.find(id);
        // The deadline has already been taken out of both maps, so nothing is left behind for a
        // room that no longer exists.
        if (it == rooms_.end()) continue;
        it->second->Advance(nowMs);
        Reschedule(*it->second);
    }
}

int64_t MatchEngine::NextDueMs() const {
    return due_.empty() ? std::numeric_limits<int64_t>::max() : due_.begin()->first;
}

// due_ is sorted by time for Tick, and dueOf_ remembers the time under which a room was filed,
// which is needed to find its old pair. When room 7 moves from 5000 to 3000, {5000, 7} must go
// first, or Tick would fire it a second time.
void MatchEngine::Reschedule(Room& room) {
    const auto idle = room.TakeIdle();
    const int64_t id = room.Id();
    if (auto it = dueOf_.find(id); it != dueOf_.end()) {
        due_.erase({it->second, id});
        dueOf_.erase(it);
    }
    if (room.Ended()) {
        // This destroys the room, so the reference must not be used afterwards; the id was copied
        // for that reason.
        DropRoom(id);
        return;
    }
    const int64_t due = room.NextDueMs();
    due_.insert({due, id});
    dueOf_[id] = due;
    // Last: taking them out re-files the room again (or drops it).
    for (const auto& peer : idle) {
        // Each ExitRoom calls Reschedule again and may drop the room, so the loop looks the room
        // up afresh through the peer instead of using the reference.
        const Room* now = RoomOf(*peer);
        if (!now || now->Id() != id) continue;
        OutOfRoom::Remove(*peer, OutOfRoom::kIdle);
        ExitRoom(peer);
    }
}

// Clears the entries that lead to the room before the room itself, because its seats are needed to
// find them. Unused invitations go with it, so a late "EnterRoom" carrying one is refused.
void MatchEngine::DropRoom(int64_t roomId) {
    auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return;
    for (const Seat& seat : it->second->Seats()) {
        if (!seat.peer) continue;
        roomOfPeer_.erase(seat.peer.get());
        if (auto u = peerOfUser_.find(seat.userId);
            u != peerOfUser_.end() && u->second == seat.peer.get()) {
            peerOfUser_.erase(u);
        }
    }
    if (auto inv = invitesOfRoom_.find(roomId); inv != invitesOfRoom_.end()) {
        for (const std::string& inviteId : inv->second) invites_.erase(inviteId);
        invitesOfRoom_.erase(inv);
    }
    rooms_.erase(it);
}

}  // namespace server
