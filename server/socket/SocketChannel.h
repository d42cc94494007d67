#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/ServerContext.h"
#include "server/socket/SocketSession.h"

namespace server {

// The real-time channel: the WebSockets upgraded from "/ws". Each frame is a
// JSON object of exactly one task (task name → payload). The channel handles
// its own tasks ("SetUser" signs in with a session token, "Ping" is answered
// "Pong") and hands the rooms' tasks of signed-in sockets to the room handler.
// Limits: frame size, frames per second, sockets per address and in all, the
// send queue and the idle time-out (ServerSettings). I/O thread only.
class SocketChannel {
  public:
    using TaskHandler = std::function<void(const std::shared_ptr<SocketPeer>& peer,
                                           const std::string& task, const Json& payload)>;
    using PeerHandler = std::function<void(const std::shared_ptr<SocketPeer>& peer)>;

    explicit SocketChannel(ServerContext& server);
    ~SocketChannel();
    SocketChannel(const SocketChannel&) = delete;
    SocketChannel& operator=(const SocketChannel&) = delete;

    // The tasks the rooms take, their handler, and what to do when a
    // signed-in socket ends.
    void SetRoomTasks(std::set<std::string> tasks, TaskHandler handler, PeerHandler ended);

    // The HTTP layer's upgrade handler.
    void Upgrade(boost::asio::ip::tcp::socket socket,
                 boost::beast::http::request<boost::beast::http::string_body> request);
    // Closes the sockets silent for longer than the idle time-out.
    void Sweep(int64_t nowMs);
    // Cuts every socket and forgets them, without telling the rooms (the
    // server stops; run on the I/O thread before it ends).
    void Shutdown();

    // The open, signed-in sockets of a user.
    std::vector<std::shared_ptr<SocketPeer>> PeersOf(int64_t userId) const;
    // The users with at least one open, signed-in socket.
    std::vector<int64_t> SignedInUsers() const;
    std::size_t OpenSockets() const { return sessions_.size(); }

  private:
    void OnText(SocketSession& session, std::string text);
    void OnEnded(SocketSession& session);
    void SetUser(SocketSession& session, const Json& payload);
    // The session the socket signed in with is still valid (and refreshed).
    bool SessionLive(SocketSession& session);
    // "Logout" with its text, then the close.
    void EndSession(SocketSession& session);
    std::shared_ptr<SocketSession> Find(SocketSession& session) const;

    ServerContext& server_;
    SocketLimits limits_;
    SocketSession::Events events_;
    std::set<std::string> roomTasks_;
    TaskHandler roomHandler_;
    PeerHandler peerEnded_;
    std::unordered_map<SocketSession*, std::shared_ptr<SocketSession>> sessions_;
    std::unordered_map<std::string, int> perAddress_;
    std::unordered_map<int64_t, std::set<SocketSession*>> byUser_;
};

}  // namespace server
