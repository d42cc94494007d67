/*
 * Wraps one task and its payload into a one-key JSON object, dumps it and passes the text to
 * SendText, which the concrete peer implements.
 */
#include "server/socket/SocketPeer.h"

#include "server/api/JsonText.h"

namespace server {

void SocketPeer::Send(const std::string& task, Json payload) {
    Json frame = Json::object();
    frame[task] = std::move(payload);
    SendText(std::make_shared<const std::string>(JsonText::Dump(frame)));
}

void SocketPeer::SendError(const std::string& task, const std::string& type,
                           const std::string& text) {
    Send("error", Json{{"error", text}, {"type", type}, {"task", task}});
}

}  // namespace server
