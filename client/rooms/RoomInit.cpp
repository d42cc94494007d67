#include <memory>

#include "client/match/Room.h"
#include "client/rooms/RoomOffline.h"
#include "client/rooms/RoomOnline.h"

namespace vorn {

std::unique_ptr<RoomOffline> Room::offlineOwned_;
std::unique_ptr<Room> Room::onlineOwned_;

void Room::Init() {
    // The online room registers its tasks on the channel, which start-up has
    // built just before.
    if (!onlineOwned_) {
        onlineOwned_ = std::make_unique<RoomOnline>();
        onlineRoom = onlineOwned_.get();
    }
    if (!offlineOwned_) {
        offlineOwned_ = std::make_unique<RoomOffline>();
        offlineRoom = offlineOwned_.get();
    }
}

void Room::Reset() {
    offlineRoom = nullptr;
    onlineRoom = nullptr;
    offlineOwned_.reset();
    onlineOwned_.reset();
    enterRoomTryNum = 0;
}

}  // namespace vorn
