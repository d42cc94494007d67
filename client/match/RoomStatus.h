#pragma once

#include <cstdint>

namespace vorn {

// Where a room stands.
enum class RoomStatus : std::int32_t {
    OFF_DISCONNECTED = 0,  // online room only: not in a room, channel down
    OFF = 1,               // not in a room
    TRYING_LOBBY = 2,      // online room only: asked for a room, no lobby yet
    LOBBY = 3,             // online room only: waiting in the lobby
    ONGAME = 4,            // a match is running
};

// "OFF", "ONGAME", ... for log lines.
const char* RoomStatusName(RoomStatus status);

}  // namespace vorn
