/*
 * Builds the frames that turn a person away: a removal is a single task, while a refusal packs two
 * tasks into one text so that they arrive together.
 */
#include "server/match/OutOfRoom.h"

#include <memory>

#include "server/api/JsonText.h"

namespace server {

void OutOfRoom::Remove(SocketPeer& peer, const std::string& reason) {
    peer.Send("OutOfRoom", Json{{"reason", reason}});
}

void OutOfRoom::Refuse(SocketPeer& peer, const std::string& type, const std::string& text) {
    Json frame = Json::object();
    frame["error"] = Json{{"error", text}, {"type", type}, {"task", "EnterRoom"}};
    frame["OutOfRoom"] = Json{{"reason", text}};
    peer.SendText(std::make_shared<const std::string>(JsonText::Dump(frame)));
}

}  // namespace server
