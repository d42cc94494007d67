#include <memory>

#include "client/match/Room.h"
#include "client/rooms/RoomOffline.h"

namespace vorn {

namespace {

// The rooms and the state behind the accessors of the same names.
struct RoomState {
    std::unique_ptr<RoomOffline> offlineOwned;
    std::unique_ptr<Room> onlineOwned;
    Room* onlineRoom = nullptr;
    RoomOffline* offlineRoom = nullptr;
    std::int32_t enterRoomTryNum = 0;
};
RoomState state;

}  // namespace

Room* Room::onlineRoom() {
    return state.onlineRoom;
}

RoomOffline* Room::offlineRoom() {
    return state.offlineRoom;
}

std::int32_t Room::enterRoomTryNum() {
    return state.enterRoomTryNum;
}

void Room::Init() {
    if (!state.offlineOwned) {
        state.offlineOwned = std::make_unique<RoomOffline>();
        state.offlineRoom = state.offlineOwned.get();
    }
    // The online room comes with the real-time channel; until then it
    // stays null.
}

void Room::Reset() {
    state.offlineRoom = nullptr;
    state.onlineRoom = nullptr;
    state.offlineOwned.reset();
    state.onlineOwned.reset();
    state.enterRoomTryNum = 0;
}

}  // namespace vorn
