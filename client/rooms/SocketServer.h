#pragma once

#include <string>

// The WebSocket channel to the game server.
class SocketServer {
public:
    // Address of the WebSocket server.
    static std::string uri;
};
