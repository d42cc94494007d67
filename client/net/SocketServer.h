#pragma once

#include <cstdint>
#include <string>

namespace vorn {

// The WebSocket channel to the game server.
class SocketServer {
  public:
    // Address of the WebSocket server.
    static std::string uri;

    // Opens and closes the main channel. The channel itself is not built yet:
    // for now both only log, so that the server client can already say when
    // the channel must go up (offline mode ends) or down (offline mode
    // starts, log-out).
    static void Connect();
    static void Disconnect();
    // Prepares the channel at start-up.
    static void Init();
    // Drives the channel; called once per frame by the app.
    static void SocketUpdate();
    // Frames driven so far (the channel's watchdog counts on it).
    static std::uint64_t updates;
    static void Reset();
};

}  // namespace vorn
