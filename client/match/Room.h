#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/data/JSON.h"
#include "client/match/RoomStatus.h"

namespace vorn {

class RoomOffline;

// The room a match is played in. The match screen talks to whichever room is
// current only through this base: it reads status, users and category and
// reports the player's actions through the virtual operations, which do
// nothing here.
class Room {
  public:
    Room() = default;
    virtual ~Room() = default;
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    RoomStatus status = RoomStatus::OFF;
    // Player records of the current lobby or match, in seat order.
    JSONList users;
    // The category record of the current match ("id", "name", ...).
    JSON category;

    // The two single instances, made by Init. The online room comes with
    // the real-time channel; until then it stays null.
    static Room* onlineRoom();
    static RoomOffline* offlineRoom();
    // Attempts to enter an online room.
    static std::int32_t enterRoomTryNum();

    // Starts a match (online: asks for a room) in a category; inviteId names
    // an accepted invitation, or is empty.
    virtual void EnterRoom(int categoryId, const std::string& inviteId);
    // Leaves the lobby or the match.
    virtual void ExitRoom();
    // The item thrown this round and the id of its target (versus only).
    virtual void SendItem(const std::string& item, const std::string& target);
    // The answer of this round: the option index, or -1 when the time ran
    // out, and the seconds taken.
    virtual void SelectOption(int numOpc, float timeToAnswer);

    // The end of a match, common to both rooms: locks the screen, starts a
    // synchronisation with the server and shows `message` on the match
    // screen; once both are over, runs cbEndGame exactly once and closes the
    // match screen.
    void RoomEndGame(const std::string& message, std::function<void()> cbEndGame);

    // Creates the rooms (once per process). The rooms, and the state above,
    // live with them in the rooms folder (RoomInit.cpp).
    static void Init();
    // Back to the start state (tests): the rooms are destroyed.
    static void Reset();
};

}  // namespace vorn
