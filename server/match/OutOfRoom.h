#pragma once

#include <string>

#include "server/socket/SocketPeer.h"

namespace server {

// "OutOfRoom" {"reason": text}: the server takes a person out of the room
// they are in, or turns down the room they asked for. The device leaves the
// lobby or ends the match at once and shows the reason, where an "error"
// alone would leave it waiting for a lobby that never comes.
namespace OutOfRoom {

inline constexpr const char* kIdle = "Você foi removido da sala por inatividade.";
inline constexpr const char* kOtherDevice = "Você já está em uma sala em outro aparelho.";

// Out of the room they are in (the match engine forgets their seat).
void Remove(SocketPeer& peer, const std::string& reason);
// An "EnterRoom" turned down: the "error" (type and text, for the device's
// log) and "OutOfRoom" with the same text, in one frame.
void Refuse(SocketPeer& peer, const std::string& type, const std::string& text);

}  // namespace OutOfRoom

}  // namespace server
