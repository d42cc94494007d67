#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/api/Json.h"

namespace server {

// One signed-in end of the real-time channel, as the rooms see it: who it is
// and how to send it tasks. Sending never blocks: a peer that cannot keep up
// is dropped by the channel, and later sends to it are ignored.
class SocketPeer {
  public:
    virtual ~SocketPeer() = default;

    virtual int64_t UserId() const = 0;
    // One frame, already written (a room writes a broadcast once for all).
    virtual void SendText(std::shared_ptr<const std::string> frame) = 0;
    // A frame of one task.
    void Send(const std::string& task, Json payload);
    // {"error": text, "type": type, "task": task}; the socket stays open.
    void SendError(const std::string& task, const std::string& type, const std::string& text);
    virtual bool IsOpen() const = 0;
};

// The ids of the WebSocket errors, in the "type" field of an "error" task.
namespace SocketError {
inline constexpr const char* kBadRequest = "BADREQUEST";  // not JSON, not one task, wrong payload
inline constexpr const char* kUnknownTask = "UNKNOWNTASK";
inline constexpr const char* kAuth = "AUTH";                        // a task before "SetUser"
inline constexpr const char* kTooManyRequests = "TOOMANYREQUESTS";  // over the frame rate
inline constexpr const char* kNotAllowed = "NOTALLOWED";  // not now, not in that room, not yours
}  // namespace SocketError

}  // namespace server
