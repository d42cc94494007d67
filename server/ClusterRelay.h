#pragma once

#include <boost/asio/io_context.hpp>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/socket/SocketPeer.h"

namespace server {

// The players of this instance who are in a room another instance holds:
// each gets a WebSocket from here to the holder's "/ws", signed in with the
// player's own session (the store is shared), over which their room tasks go
// there and the holder's frames come back. I/O thread only.
class ClusterRelay {
  public:
    explicit ClusterRelay(boost::asio::io_context& io) : io_(io) {}
    ~ClusterRelay();

    // Forwards `peer` to the holder at `address` ("ws://host:port/ws"):
    // "SetUser" with `token`, then `firstFrame`; frames the holder sends
    // after its "UserInfo" go to the peer. When the holder cannot be reached
    // (it died since it was named), `unreachable` runs instead, on the I/O
    // thread, after the relay is gone.
    void Open(const std::shared_ptr<SocketPeer>& peer, const std::string& address,
              const std::string& token, std::string firstFrame, std::function<void()> unreachable);
    bool Relayed(const SocketPeer& peer) const { return links_.count(&peer) != 0; }
    // One frame of the peer's, as it came.
    void Forward(const SocketPeer& peer, std::string frame);
    // The peer's room here ends (it left, or entered a room of this instance).
    void Close(const SocketPeer& peer);
    void Shutdown();
    std::size_t Count() const { return links_.size(); }

  private:
    class Link;
    boost::asio::io_context& io_;
    std::unordered_map<const SocketPeer*, std::shared_ptr<Link>> links_;
};

}  // namespace server
