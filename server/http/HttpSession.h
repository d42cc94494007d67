#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <functional>
#include <memory>
#include <optional>

#include "server/http/HttpReply.h"
#include "server/http/Router.h"

namespace server {

// Takes over a connection whose request asks for a WebSocket upgrade; the
// socket and the request are handed over whole, so the handler can finish the
// handshake on the same port.
using UpgradeHandler =
    std::function<void(boost::asio::ip::tcp::socket socket,
                       boost::beast::http::request<boost::beast::http::string_body> request)>;

// One HTTP connection: reads requests one after another (keep-alive), hands
// each to the router, writes the reply. Owns itself through the pending
// asynchronous operations.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
  public:
    static constexpr std::size_t kMaxBodyBytes = (8 << 20) + 4096;

    HttpSession(boost::asio::ip::tcp::socket socket, const Router& router,
                const UpgradeHandler& upgrade);

    void Run();

  private:
    void Read();
    void OnRead(boost::beast::error_code ec);
    void Send(HttpReply reply, bool keepAlive);
    void OnWrite(bool close, boost::beast::error_code ec);
    void Close();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::shared_ptr<void> response_;  // alive until its write completes
    const Router& router_;
    const UpgradeHandler& upgrade_;
};

}  // namespace server
