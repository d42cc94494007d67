#include "server/http/HttpSession.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <chrono>

#include "engine/platform/Log.h"
#include "server/api/ErrorTypes.h"

namespace server {

namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {
constexpr auto kTimeout = std::chrono::seconds(30);
constexpr std::string_view kWebSocketPath = "/ws";

HttpRequest ToRequest(const http::request<http::string_body>& message) {
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) {
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    request.body = message.body();
    return request;
}

template <typename Body>
void CopyHeaders(http::response<Body>& response, const HttpReply& reply) {
    response.set(http::field::server, "vorn-server");
    for (const auto& [name, value] : reply.headers) response.set(name, value);
}
}  // namespace

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket, const Router& router,
                         const UpgradeHandler& upgrade)
    : stream_(std::move(socket)), router_(router), upgrade_(upgrade) {}

void HttpSession::Run() {
    Read();
}

void HttpSession::Read() {
    parser_.emplace();
    parser_->body_limit(kMaxBodyBytes);
    stream_.expires_after(kTimeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
}

void HttpSession::OnRead(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
        ec == boost::asio::error::operation_aborted || ec == boost::asio::error::connection_reset) {
        Close();
        return;
    }
    if (ec == http::error::body_limit) {
        Send(HttpReply::Error(ApiError::TooLarge()), false);
        return;
    }
    if (ec) {
        Send(HttpReply::Error(ApiError::BadRequest("Requisição HTTP inválida.")), false);
        return;
    }

    auto& message = parser_->get();
    if (beast::websocket::is_upgrade(message)) {
        const bool socketPath =
            message.target().substr(0, message.target().find('?')) ==
            boost::beast::string_view(kWebSocketPath.data(), kWebSocketPath.size());
        if (socketPath && upgrade_) {
            stream_.expires_never();
            upgrade_(stream_.release_socket(), parser_->release());
            return;
        }
        Send(
            HttpReply::Error(
                socketPath ? ApiError(404, ErrorType::kNotFound,
                                      "O canal WebSocket ainda não está disponível neste servidor.")
                           : ApiError::NotFound()),
            false);
        return;
    }

    HttpRequest request = ToRequest(message);
    beast::error_code peerEc;
    const auto peer = stream_.socket().remote_endpoint(peerEc);
    if (!peerEc) request.remoteAddress = peer.address().to_string();
    const bool keepAlive = message.keep_alive();
    // The reply may come later (a password hash runs off this thread); the
    // next request is read only once it is written.
    router_.Handle(request, [self = shared_from_this(), keepAlive](HttpReply reply) {
        self->Send(std::move(reply), keepAlive);
    });
}

void HttpSession::Send(HttpReply reply, bool keepAlive) {
    const auto status = static_cast<http::status>(reply.status);
    stream_.expires_after(kTimeout);
    if (!reply.file.empty()) {
        beast::error_code ec;
        http::file_body::value_type file;
        file.open(reply.file.c_str(), beast::file_mode::scan, ec);
        if (!ec) {
            auto response = std::make_shared<http::response<http::file_body>>(status, 11);
            CopyHeaders(*response, reply);
            response->body() = std::move(file);
            response->keep_alive(keepAlive);
            response->prepare_payload();
            response_ = response;
            http::async_write(
                stream_, *response,
                [self = shared_from_this(), close = !keepAlive](
                    beast::error_code writeEc, std::size_t) { self->OnWrite(close, writeEc); });
            return;
        }
        reply = HttpReply::Error(ApiError::NotFound());  // vanished since it was resolved
    }
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(reply.status), 11);
    CopyHeaders(*response, reply);
    response->body() = std::move(reply.body);
    response->keep_alive(keepAlive);
    response->prepare_payload();
    response_ = response;
    http::async_write(
        stream_, *response,
        [self = shared_from_this(), close = !keepAlive](beast::error_code writeEc, std::size_t) {
            self->OnWrite(close, writeEc);
        });
}

void HttpSession::OnWrite(bool close, beast::error_code ec) {
    response_.reset();
    if (ec || close) {
        Close();
        return;
    }
    Read();
}

void HttpSession::Close() {
    beast::error_code ec;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
}

}  // namespace server
