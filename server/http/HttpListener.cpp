#include "server/http/HttpListener.h"

#include "engine/platform/Log.h"

namespace server {

HttpListener::HttpListener(boost::asio::io_context& io,
                           const boost::asio::ip::tcp::endpoint& endpoint, const Router& router,
                           const UpgradeHandler& upgrade)
    : io_(io), acceptor_(io), router_(router), upgrade_(upgrade) {
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(boost::asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(boost::asio::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
}

void HttpListener::Start() {
    Accept();
}

void HttpListener::Stop() {
    boost::system::error_code ec;
    acceptor_.close(ec);
}

void HttpListener::Accept() {
    acceptor_.async_accept(io_, [self = shared_from_this()](boost::system::error_code ec,
                                                            boost::asio::ip::tcp::socket socket) {
        if (ec == boost::asio::error::operation_aborted || !self->acceptor_.is_open()) return;
        if (ec) {
            engine::Log::Warning("accept failed: " + ec.message());
        } else {
            std::make_shared<HttpSession>(std::move(socket), self->router_, self->upgrade_)->Run();
        }
        self->Accept();
    });
}

}  // namespace server
