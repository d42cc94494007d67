/*
 * Gives room statuses their log text and the base room its empty operations, which a derived room
 * overrides as needed.
 */
#include "client/match/Room.h"

namespace vorn {

const char* RoomStatusName(RoomStatus status) {
    switch (status) {
        case RoomStatus::OFF_DISCONNECTED:
            return "OFF_DISCONNECTED";
        case RoomStatus::OFF:
            return "OFF";
        case RoomStatus::TRYING_LOBBY:
            return "TRYING_LOBBY";
        case RoomStatus::LOBBY:
            return "LOBBY";
        case RoomStatus::ONGAME:
            return "ONGAME";
    }
    // A number cast to the type from outside 0 to 4 ends here.
    return "?";
}

void Room::EnterRoom(int /*categoryId*/, const std::string& /*inviteId*/) {}
void Room::ExitRoom() {}
void Room::SendItem(const std::string& /*item*/, const std::string& /*target*/) {}
void Room::SelectOption(int /*numOpc*/, float /*timeToAnswer*/) {}

}  // namespace vorn
