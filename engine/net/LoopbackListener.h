#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// A tiny HTTP listener on 127.0.0.1 and a free port, for the redirect that
// ends a sign-in in the system browser: the browser asks for one address on
// the loopback, the listener hands its path and query to a handler and
// answers with the page the handler gives. Nothing blocks: Poll() accepts,
// reads and writes whatever is ready, and is meant for the frame loop.
class LoopbackListener {
  public:
    static constexpr std::size_t kMaxRequestBytes = 16 * 1024;

    // Gets the request target ("/path?query"); returns the HTML page to show.
    using Handler = std::function<std::string(const std::string& target)>;

    LoopbackListener() = default;
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Binds 127.0.0.1 on a port the system picks. False (and logged) when
    // that fails.
    bool Start();
    bool IsListening() const { return listenFd_ >= 0; }
    std::uint16_t Port() const { return port_; }

    // Moves every connection forward; a complete GET request goes to
    // `handler`. Requests that are not GET, or too large, get an error page.
    void Poll(const Handler& handler);

    // Closes the listener and every connection.
    void Stop();

  private:
    struct Connection {
        int fd = -1;
        std::string in;
        std::string out;
        std::size_t sent = 0;
        bool answered = false;
    };
    static std::string Reply(int status, const std::string& reason, const std::string& html);

    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::vector<Connection> connections_;
};

}  // namespace engine
