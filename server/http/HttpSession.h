#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/http/ConnectionLimits.h"
#include "server/http/ConnectionTable.h"
#include "server/http/HttpReply.h"
#include "server/http/Router.h"
#include "server/util/Clock.h"

namespace server {

// Takes over a connection whose request asks for a WebSocket upgrade; the
// socket and the request are handed over whole, so the handler can finish the
// handshake on the same port.
using UpgradeHandler =
    std::function<void(boost::asio::ip::tcp::socket socket,
                       boost::beast::http::request<boost::beast::http::string_body> request)>;

// One HTTP connection: reads requests one after another (keep-alive), hands
// each to the router, writes the reply. Owns itself through the pending
// asynchronous operations. It reads the header first, so that a body too
// large for its route is refused before it comes and "Expect: 100-continue"
// is answered; the listener's sweep enforces its time-outs (CheckTimeouts).
class HttpSession : public std::enable_shared_from_this<HttpSession> {
  public:
    // The body limit of a route that sets none.
    static constexpr std::size_t kMaxBodyBytes = 64 << 10;

    HttpSession(boost::asio::ip::tcp::socket socket, const Router& router,
                const UpgradeHandler& upgrade, const Clock& clock, const ConnectionLimits& limits,
                std::shared_ptr<ConnectionTable> table);
    ~HttpSession();

    void Run();

    // Closes a connection idle past the idle time-out, answers 408 to a
    // request not read within the request time-out, and drops a connection
    // that has not taken its answer by then.
    void CheckTimeouts(int64_t nowMs);
    // Waiting for a request, none of it read yet: safe to close for room.
    bool IsIdle() const { return state_ == State::Idle; }
    // Part of a request is in, not all of it.
    bool IsReading() const { return state_ == State::Reading; }
    int64_t SinceMs() const { return sinceMs_; }
    // Closes the socket; pending operations end and the session with them.
    void Close();

  private:
    enum class State { Idle, Reading, Handling, Writing, Closed };

    void StartRequest();
    void ReadMore();
    void OnReadSome(boost::beast::error_code ec, std::size_t bytes);
    // Feeds the buffered bytes to the parser, then reads more, answers or fails.
    void Parse();
    // The header is complete: refuses a body over the route's limit, answers
    // "Expect: 100-continue", moves on to the body. False when it answered.
    bool OnHeader();
    void OnParseError(boost::beast::error_code ec);
    void Dispatch();
    void Send(HttpReply reply, bool keepAlive);
    void OnWrite(bool close, boost::beast::error_code ec);
    void Enter(State state);

    boost::asio::ip::tcp::socket socket_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> header_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> body_;
    std::shared_ptr<void> response_;  // alive until its write completes
    std::string remoteAddress_;
    const Router& router_;
    const UpgradeHandler& upgrade_;
    const Clock& clock_;
    const ConnectionLimits limits_;
    std::shared_ptr<ConnectionTable> table_;
    State state_ = State::Idle;
    int64_t sinceMs_ = 0;
    bool reading_ = false;          // a read is pending
    bool writingContinue_ = false;  // "100 Continue" is on its way
};

}  // namespace server
