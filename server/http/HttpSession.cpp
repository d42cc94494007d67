/*
 * Serves one HTTP connection as a state machine that goes from Idle through Reading, Handling and
 * Writing and starts over, until it is Closed. Parse feeds buffer_ to the header parser, then to
 * the body parser, and calls ReadMore when it needs bytes. Dispatch hands the finished request to
 * the router, Send writes the reply, and OnWrite starts the next request or ends the connection.
 * The callbacks hold shared pointers to the session, so it lives while one is pending and leaves
 * the table when the last is gone.
 */
#include "server/http/HttpSession.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <limits>

#include "engine/platform/Log.h"
#include "server/api/ErrorTypes.h"

namespace server {

namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {
constexpr std::string_view kWebSocketPath = "/ws";
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

HttpRequest ToRequest(const http::request<http::string_body>& message) {
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) {
        // A repeated header stays as separate entries, of which HttpRequest::Header returns the
        // first.
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    request.body = message.body();
    return request;
}

template <typename Body>
void CopyHeaders(http::response<Body>& response, const HttpReply& reply) {
    response.set(http::field::server, "vorn-server");
    // set replaces a field of the same name, so a reply can override the Server header, and the
    // last of several equal names wins.
    for (const auto& [name, value] : reply.headers) response.set(name, value);
}

std::string_view PathOf(beast::string_view target) {
    const std::string_view text(target.data(), target.size());
    return text.substr(0, text.find('?'));
}
}  // namespace

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket, const Router& router,
                         const UpgradeHandler& upgrade, const Clock& clock,
                         const ConnectionLimits& limits, std::shared_ptr<ConnectionTable> table)
    : socket_(std::move(socket)),
      router_(router),
      upgrade_(upgrade),
      clock_(clock),
      limits_(limits),
      table_(std::move(table)),
      sinceMs_(clock.NowMs()) {
    beast::error_code ec;
    // With an error code instead of an exception, a peer that has already gone just leaves the
    // address empty.
    const auto peer = socket_.remote_endpoint(ec);
    if (!ec) remoteAddress_ = peer.address().to_string();
    table_->Add(this);
}

HttpSession::~HttpSession() {
    table_->Remove(this);
}

// The session must already be in a shared_ptr: ReadMore calls shared_from_this, and the pending
// read is what keeps the session alive.
void HttpSession::Run() {
    StartRequest();
}

void HttpSession::Enter(State state) {
    state_ = state;
    sinceMs_ = clock_.NowMs();
}

void HttpSession::StartRequest() {
    header_.emplace();
    // The route's limit is applied once the header is read. (Not boost::none:
    // Beast compares a length with it as an optional, and none is below all.)
    header_->body_limit(std::numeric_limits<std::uint64_t>::max());
    body_.reset();
    // Bytes left from the last read belong to the next request, so the request time-out applies at
    // once instead of the idle one.
    Enter(buffer_.size() > 0 ? State::Reading : State::Idle);  // a pipelined request
    Parse();
}

void HttpSession::ReadMore() {
    // One read at a time, since a second would prepare the same buffer space while the first still
    // writes to it.
    if (reading_ || state_ == State::Closed) return;
    reading_ = true;
    socket_.async_read_some(buffer_.prepare(kReadChunk),
                            [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                                self->OnReadSome(ec, bytes);
                            });
}

void HttpSession::OnReadSome(beast::error_code ec, std::size_t bytes) {
    reading_ = false;
    // A read can complete after CheckTimeouts has begun a 408 reply; its bytes are never
    // committed, so they are dropped.
    if (state_ != State::Idle && state_ != State::Reading) return;  // timed out or closed
    if (ec) {
        // The peer went away (or the socket was closed for a time-out): nothing to answer.
        Close();
        return;
    }
    buffer_.commit(bytes);
    // Only the first bytes restart the clock. Later reads do not, so requestTimeoutMs bounds the
    // whole request however slowly it trickles in.
    if (state_ == State::Idle) Enter(State::Reading);
    Parse();
}

void HttpSession::Parse() {
    for (;;) {
        if (state_ != State::Idle && state_ != State::Reading) return;
        if (buffer_.size() == 0) {
            ReadMore();
            return;
        }
        beast::error_code ec;
        if (header_) {
            // put returns how many bytes it used; the rest stay in buffer_ and are offered again
            // together with the next read.
            buffer_.consume(header_->put(buffer_.data(), ec));
            if (ec == http::error::need_more) {
                ReadMore();
                return;
            }
            if (ec) {
                OnParseError(ec);
                return;
            }
            if (!header_->is_header_done()) continue;
            if (!OnHeader()) return;
        } else {
            if (body_->is_done()) {
                Dispatch();
                return;
            }
            buffer_.consume(body_->put(buffer_.data(), ec));
            if (ec == http::error::need_more) {
                ReadMore();
                return;
            }
            if (ec) {
                OnParseError(ec);
                return;
            }
        }
        // Checked before the next round: a GET without a body is complete right after its header,
        // and with an empty buffer the loop would wait for bytes that need not come.
        if (body_ && body_->is_done()) {
            Dispatch();
            return;
        }
    }
}

// Turns the header parser into a body parser with the route's limit. Returns true when Parse can
// go on at once, false when a refusal is being sent or when the 100 Continue handler will call
// Parse again.
bool HttpSession::OnHeader() {
    const auto& message = header_->get();
    const std::size_t limit =
        router_.BodyLimit(std::string(message.method_string()), PathOf(message.target()))
            .value_or(kMaxBodyBytes);
    // Refused from the announced length alone, before any of the body comes.
    if (const auto length = header_->content_length(); length && *length > limit) {
        // The connection ends after this reply, because the unread body would otherwise be taken
        // for the next request.
        Send(HttpReply::Error(ApiError::TooLarge()), false);
        return false;
    }
    // Worked out before the move below, after which `message` must not be used.
    const bool expectsContinue =
        message.version() >= 11 && beast::iequals(message[http::field::expect], "100-continue");
    body_.emplace(std::move(*header_));
    header_.reset();
    body_->body_limit(limit);  // a chunked body is counted as it comes
    // Lets one put run on through the buffered input instead of stopping after each header or
    // chunk.
    body_->eager(true);
    // Body bytes already in the buffer show that the client did not wait, so the interim reply is
    // skipped.
    if (!expectsContinue || body_->is_done() || buffer_.size() > 0) return true;

    // The client waits for this before it sends the body.
    writingContinue_ = true;
    boost::asio::async_write(socket_, boost::asio::buffer(kContinue.data(), kContinue.size()),
                             [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                 self->writingContinue_ = false;
                                 if (ec) {
                                     self->Close();
                                     return;
                                 }
                                 self->Parse();
                             });
    return false;
}

// Each case closes the connection, since after a parse error the start of the next request cannot
// be found.
void HttpSession::OnParseError(beast::error_code ec) {
    if (ec == http::error::body_limit) {
        Send(HttpReply::Error(ApiError::TooLarge()), false);
    } else if (ec == http::error::header_limit) {
        Send(HttpReply::Error(ApiError(431, ErrorType::kTooLarge, "Cabeçalhos grandes demais.")),
             false);
    } else {
        Send(HttpReply::Error(ApiError::BadRequest("Requisição HTTP inválida.")), false);
    }
}

void HttpSession::Dispatch() {
    Enter(State::Handling);
    auto& message = body_->get();
    if (beast::websocket::is_upgrade(message)) {
        const bool socketPath = PathOf(message.target()) == kWebSocketPath;
        if (socketPath && upgrade_) {
            // Set before the socket is moved away, so that CheckTimeouts and Close leave it alone.
            // The session ends soon after and frees its place in the table.
            state_ = State::Closed;  // the socket is the handler's now
            upgrade_(std::move(socket_), body_->release());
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
    request.remoteAddress = remoteAddress_;
    const bool keepAlive = message.keep_alive();
    // The reply may come later (a password hash runs off this thread); the
    // next request is read only once it is written.
    router_.Handle(request, [self = shared_from_this(), keepAlive](HttpReply reply) {
        self->Send(std::move(reply), keepAlive);
    });
}

void HttpSession::Send(HttpReply reply, bool keepAlive) {
    Enter(State::Writing);
    const auto status = static_cast<http::status>(reply.status);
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
            // async_write refers to the message without copying it, so response_ keeps it alive
            // until OnWrite.
            response_ = response;
            http::async_write(
                socket_, *response,
                [self = shared_from_this(), close = !keepAlive](
                    beast::error_code writeEc, std::size_t) { self->OnWrite(close, writeEc); });
            return;
        }
        reply = HttpReply::Error(ApiError::NotFound());  // vanished since it was resolved
    }
    // Converted again because `reply` may have become the 404 above, while `status` still holds
    // the earlier code.
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(reply.status), 11);
    CopyHeaders(*response, reply);
    response->body() = std::move(reply.body);
    response->keep_alive(keepAlive);
    response->prepare_payload();
    response_ = response;
    http::async_write(
        socket_, *response,
        [self = shared_from_this(), close = !keepAlive](beast::error_code writeEc, std::size_t) {
            self->OnWrite(close, writeEc);
        });
}

void HttpSession::OnWrite(bool close, beast::error_code ec) {
    // Frees the body or open file even when a time-out has closed the session during the write.
    response_.reset();
    if (state_ == State::Closed) return;
    if (ec) {
        Close();
        return;
    }
    if (close) {
        state_ = State::Closed;
        beast::error_code ignored;
        // Shuts only the sending side, which tells the peer that the answer is complete; the
        // socket closes when the session is destroyed.
        socket_.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
        socket_.cancel(ignored);  // a read still pending ends, and the session with it
        return;
    }
    StartRequest();
}

// Called from the listener's sweep. With the default limits, a session idle since 1000 ms is
// closed by the first sweep at 16000 ms or later.
void HttpSession::CheckTimeouts(int64_t nowMs) {
    const int64_t elapsed = nowMs - sinceMs_;
    switch (state_) {
        case State::Idle:
            if (elapsed >= limits_.idleTimeoutMs) Close();
            break;
        case State::Reading:
            // While the 100 Continue is still being written, a 408 would overlap it on the same
            // socket, so a later sweep sends it.
            if (elapsed >= limits_.requestTimeoutMs && !writingContinue_) {
                Send(HttpReply::Error(ApiError(408, ErrorType::kTimeout,
                                               "A requisição demorou demais para chegar.")),
                     false);
            }
            break;
        case State::Writing:
            // The client does not take its answer.
            if (elapsed >= limits_.requestTimeoutMs) Close();
            break;
        // The router still owes the reply, so no limit applies here however long the work takes.
        case State::Handling:
        case State::Closed:
            break;
    }
}

// Does not destroy the session: closing the socket cancels its pending operations, and the
// destructor runs once their handlers have let go. The pointers a sweep is going through therefore
// stay valid. A second call does nothing.
void HttpSession::Close() {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    beast::error_code ec;
    socket_.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
}

}  // namespace server
