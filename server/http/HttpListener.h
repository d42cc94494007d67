#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>

#include "server/http/HttpSession.h"
#include "server/http/Router.h"

namespace server {

// Accepts connections on one address and starts an HttpSession for each.
class HttpListener : public std::enable_shared_from_this<HttpListener> {
  public:
    // Binds at once (throws boost::system::system_error when it cannot);
    // port 0 picks a free port, see Port().
    HttpListener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
                 const Router& router, const UpgradeHandler& upgrade);

    void Start();
    // Stops accepting; open connections finish on their own.
    void Stop();
    uint16_t Port() const { return port_; }

  private:
    void Accept();

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    const Router& router_;
    const UpgradeHandler& upgrade_;
    uint16_t port_ = 0;
};

}  // namespace server
