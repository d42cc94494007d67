#pragma once

#include <string>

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
};
