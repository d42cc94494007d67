#include <memory>

#include "client/match/Room.h"
#include "client/rooms/RoomOffline.h"

namespace vorn {

std::unique_ptr<RoomOffline> Room::offlineOwned_;
std::unique_ptr<Room> Room::onlineOwned_;

void Room::Init() {
    if (!offlineOwned_) {
        offlineOwned_ = std::make_unique<RoomOffline>();
        offlineRoom = offlineOwned_.get();
    }
    // The online room comes with the real-time channel; until then it
    // stays null.
}

void Room::Reset() {
    offlineRoom = nullptr;
    onlineRoom = nullptr;
    offlineOwned_.reset();
    onlineOwned_.reset();
    enterRoomTryNum = 0;
}

}  // namespace vorn
