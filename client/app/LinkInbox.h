#pragma once

#include <string>

namespace vorn {

// One client per data folder takes the links: the first start listens on a
// local socket in its data folder, and a later start with a link hands the
// link over and ends instead of opening a second window. Links received go
// to Main::Instance_LinkActivated from the frame loop.
class LinkInbox {
  public:
    static constexpr const char* SOCKET_NAME = "links.sock";

    // The socket's path in the current data folder.
    static std::string SocketPath();
    // True when a running client took `link`.
    static bool HandToRunning(const std::string& link);
    // Starts listening (and polling every frame). False when another client
    // listens already or the socket cannot be made; the caller runs on.
    static bool Listen();
    static bool IsListening();

    // Stops listening (tests, quit).
    static void Reset();
};

}  // namespace vorn
