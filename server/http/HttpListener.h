#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <cstdint>
#include <memory>

#include "server/http/ConnectionLimits.h"
#include "server/http/ConnectionTable.h"
#include "server/http/HttpSession.h"
#include "server/http/Router.h"
#include "server/util/Clock.h"
#include "server/util/LogThrottle.h"

namespace server {

// Accepts connections on one address and starts an HttpSession for each, at
// most `maxConnections` at once: at the cap, when a new one waits, it closes
// the connection idle the longest to make room; with none idle the new one
// waits in the backlog until one ends or goes idle. A
// failing accept (out of file descriptors, say) is retried after a growing
// pause and logged once per interval, never in a tight loop. Once a second it
// sweeps the connections for their time-outs, on the injected clock.
class HttpListener : public std::enable_shared_from_this<HttpListener> {
  public:
    // Binds at once (throws boost::system::system_error when it cannot);
    // port 0 picks a free port, see Port().
    HttpListener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
                 const Router& router, const UpgradeHandler& upgrade, const Clock& clock,
                 const ConnectionLimits& limits);

    void Start();
    // Stops accepting and sweeping; open connections finish on their own.
    void Stop();
    uint16_t Port() const { return port_; }

    // Applies the time-outs now, on the I/O thread.
    void Sweep();
    std::vector<HttpSession*> Sessions() const { return table_->Sessions(); }
    // Accepts that failed since the start; safe from any thread.
    int64_t AcceptFailures() const { return acceptFailures_.load(); }

  private:
    void Accept();
    void OnAccept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket);
    void ScheduleSweep();
    // At the cap with a connection waiting: closes the connection that has
    // been idle the longest.
    void MakeRoom();

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    const Router& router_;
    const UpgradeHandler& upgrade_;
    const Clock& clock_;
    const ConnectionLimits limits_;
    std::shared_ptr<ConnectionTable> table_ = std::make_shared<ConnectionTable>();
    boost::asio::steady_timer retryTimer_;
    boost::asio::steady_timer sweepTimer_;
    LogThrottle acceptWarnings_;
    std::atomic<int64_t> acceptFailures_{0};
    int64_t backoffMs_;
    bool accepting_ = false;       // an accept or its retry pause is pending
    bool waitingForRoom_ = false;  // at the cap, watching for a waiting connection
    bool roomWanted_ = false;      // one waits, and no connection was idle to close
    bool stopped_ = false;
    uint16_t port_ = 0;
};

}  // namespace server
