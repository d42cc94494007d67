/*
 * Runs the accept loop of one listening socket and the periodic sweep over its sessions. Accept
 * takes the next connection or, at the cap, only watches for one to arrive; then MakeRoom looks
 * for an idle session to close. A session's removal from the table calls onLeave, which leads back
 * to Accept. Pending handlers hold the listener through shared_from_this, so it must be in a
 * shared_ptr before Start, and Stop ends those operations so that it can be released.
 */
#include "server/http/HttpListener.h"

#include <algorithm>
#include <chrono>

namespace server {

namespace {
constexpr int64_t kMinBackoffMs = 10;
constexpr int64_t kMaxBackoffMs = 1000;
constexpr auto kSweepPeriod = std::chrono::seconds(1);
}  // namespace

HttpListener::HttpListener(boost::asio::io_context& io,
                           const boost::asio::ip::tcp::endpoint& endpoint, const Router& router,
                           const UpgradeHandler& upgrade, const Clock& clock,
                           const ConnectionLimits& limits)
    : io_(io),
      acceptor_(io),
      router_(router),
      upgrade_(upgrade),
      clock_(clock),
      limits_(limits),
      retryTimer_(io),
      sweepTimer_(io),
      acceptWarnings_(limits.warnIntervalMs),
      backoffMs_(kMinBackoffMs) {
    acceptor_.open(endpoint.protocol());
    // Has to come before bind to take effect; it lets a restarted server bind the port while old
    // connections linger in TIME_WAIT.
    acceptor_.set_option(boost::asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(boost::asio::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
}

void HttpListener::Start() {
    // A session that ends frees a place: accept again if the cap had stopped it.
    table_->onLeave = [weak = std::weak_ptr<HttpListener>(shared_from_this())] {
        // Held weakly because the listener owns the table: a strong pointer in the table's
        // callback would keep both alive in a cycle.
        if (auto self = weak.lock()) self->Accept();
    };
    Accept();
    ScheduleSweep();
}

void HttpListener::Stop() {
    stopped_ = true;
    // Open sessions share the table and may outlive the listener's work; their ends no longer need
    // to call back.
    table_->onLeave = nullptr;
    boost::system::error_code ec;
    acceptor_.close(ec);
    retryTimer_.cancel();
    sweepTimer_.cancel();
}

void HttpListener::Accept() {
    if (stopped_ || accepting_) return;
    if (table_->Count() >= static_cast<std::size_t>(limits_.maxConnections)) {
        // At the cap: make room only once a connection is waiting.
        if (waitingForRoom_) return;
        waitingForRoom_ = true;
        acceptor_.async_wait(boost::asio::ip::tcp::acceptor::wait_read,
                             [self = shared_from_this()](boost::system::error_code ec) {
                                 self->waitingForRoom_ = false;
                                 if (ec || self->stopped_) return;
                                 self->roomWanted_ = true;
                                 self->MakeRoom();
                             });
        return;
    }
    accepting_ = true;
    acceptor_.async_accept(io_, [self = shared_from_this()](boost::system::error_code ec,
                                                            boost::asio::ip::tcp::socket socket) {
        self->OnAccept(ec, std::move(socket));
    });
}

void HttpListener::OnAccept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket) {
    accepting_ = false;
    if (stopped_ || ec == boost::asio::error::operation_aborted || !acceptor_.is_open()) return;
    if (ec) {
        // Out of descriptors (or memory) the pending connection stays in the
        // backlog and accept fails again at once: pause, longer each time.
        ++acceptFailures_;
        acceptWarnings_.Warning("accept failed: " + ec.message() + "; " +
                                    std::to_string(table_->Count()) + " connections open",
                                clock_.NowMs());
        // Stays set through the pause, so a session that ends meanwhile cannot start an accept
        // early and cut the pause short.
        accepting_ = true;
        retryTimer_.expires_after(std::chrono::milliseconds(backoffMs_));
        // Repeated failures wait 10, 20, 40 and so on up to 640 ms, then 1000 ms each; a
        // successful accept goes back to 10.
        backoffMs_ = std::min(backoffMs_ * 2, kMaxBackoffMs);
        retryTimer_.async_wait([self = shared_from_this()](boost::system::error_code waitEc) {
            self->accepting_ = false;
            if (!waitEc) self->Accept();
        });
        return;
    }
    backoffMs_ = kMinBackoffMs;
    // The constructor enters the session in the table, so the Accept below already counts it. Only
    // its own pending operations keep it alive afterwards.
    std::make_shared<HttpSession>(std::move(socket), router_, upgrade_, clock_, limits_, table_)
        ->Run();
    Accept();
}

void HttpListener::MakeRoom() {
    if (table_->Count() < static_cast<std::size_t>(limits_.maxConnections)) {
        roomWanted_ = false;
        Accept();
        return;
    }
    HttpSession* oldest = nullptr;
    for (HttpSession* session : table_->Sessions()) {
        if (session->IsIdle() && (!oldest || session->SinceMs() < oldest->SinceMs())) {
            oldest = session;
        }
    }
    // Its end calls Accept. With none idle, the sweep tries again.
    if (oldest) {
        // Cleared first, so the next sweep does not close a second session for the same waiting
        // connection.
        roomWanted_ = false;
        oldest->Close();
    }
}

void HttpListener::Sweep() {
    const int64_t nowMs = clock_.NowMs();
    for (HttpSession* session : table_->Sessions()) session->CheckTimeouts(nowMs);
    if (roomWanted_) MakeRoom();
}

void HttpListener::ScheduleSweep() {
    if (stopped_) return;
    sweepTimer_.expires_after(kSweepPeriod);
    sweepTimer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (ec) return;
        self->Sweep();
        self->ScheduleSweep();
    });
}

}  // namespace server
