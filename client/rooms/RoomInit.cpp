#include <memory>

#include "client/match/Room.h"
#include "client/rooms/Result.h"
#include "client/rooms/RoomOffline.h"
#include "client/rooms/RoomOnline.h"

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

std::int32_t Room::NextEnterRoomTry() {
    return ++state.enterRoomTryNum;
}

void Room::Init() {
    // The online room registers its tasks on the channel, which start-up has
    // built just before.
    if (!state.onlineOwned) {
        state.onlineOwned = std::make_unique<RoomOnline>();
        state.onlineRoom = state.onlineOwned.get();
    }
    // Playing a versus match again asks for a room of the same category.
    Result::SetOnRetryVersus([] {
        if (RoomOnline* room = RoomOnline::Get()) room->EnterRoom(room->category["id"].AsInt(), "");
    });
    if (!state.offlineOwned) {
        state.offlineOwned = std::make_unique<RoomOffline>();
        state.offlineRoom = state.offlineOwned.get();
    }
}

void Room::Reset() {
    state.offlineRoom = nullptr;
    state.onlineRoom = nullptr;
    state.offlineOwned.reset();
    state.onlineOwned.reset();
    state.enterRoomTryNum = 0;
}

}  // namespace vorn
