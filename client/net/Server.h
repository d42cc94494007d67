#pragma once

#include <string>

// The client's way to the game server's HTTP API.
class Server {
public:
    // Address of the redirect file, read once per process at start-up.
    static std::string serverRedirectURL;
    // Base address of the HTTP API; calls go to serverURL + "/app".
    static std::string serverURL;
};
