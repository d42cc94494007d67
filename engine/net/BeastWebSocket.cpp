/*
 * Runs WebSocket connections on one shared io_context, whose handlers execute only inside Poll,
 * WaitOne and Reset; without those calls no connection advances. A handle owns a session, which
 * goes through resolve, connect, optional TLS and the WebSocket handshake, then loops on reads
 * while writes pass through a queue. Each asynchronous step captures a shared pointer to its
 * session, so the session lives until its last handler has run, even after the handle is gone. The
 * phase decides what a late handler may still do.
 */
#include "engine/net/BeastWebSocket.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/net/WebSocket.h"
#include "engine/net/WebSocketUrl.h"
#include "engine/platform/Log.h"

namespace engine::beast_transport {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Resolving, connecting and the TLS handshake together; the WebSocket
// handshake and the closing handshake have Beast's own limits.
constexpr auto kConnectTimeout = std::chrono::seconds(15);

// Never destroyed: socket handles held by other statics may outlive any
// static of this file, and each one refers to the context.
asio::io_context& Io() {
    static auto* io = new asio::io_context(1);
    return *io;
}

ssl::context& Tls() {
    static ssl::context* context = [] {
        auto* made = new ssl::context(ssl::context::tls_client);
        boost::system::error_code ec;
        made->set_default_verify_paths(ec);
        // A failure here is only logged: with no root certificates loaded, verify_peer then makes
        // handshakes fail instead of letting them through unchecked.
        if (ec) Log::Error("WebSocket: no default certificate paths: " + ec.message());
        made->set_verify_mode(ssl::verify_peer);
        return made;
    }();
    return *context;
}

bool IsIpAddress(const std::string& host) {
    boost::system::error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

class BeastSocket;

// One connection's life, kept alive by its own pending operations: it may
// outlive its handle while a closing handshake ends.
class Session : public std::enable_shared_from_this<Session> {
  public:
    virtual ~Session() = default;
    virtual void Start() = 0;
    virtual bool Send(std::string text) = 0;
    virtual void Close(int code, const std::string& reason) = 0;
    // Stops at once, without events (Reset).
    virtual void Kill() = 0;

    bool IsOpen() const { return phase_ == Phase::Open; }
    // The handle is gone: no more events; an open connection closes.
    void Abandon() {
        Detach();
        // The owner is already detached, so neither branch can call back into a handle that is
        // being destroyed. A session in Closing is left to end its handshake by itself.
        if (phase_ == Phase::Open) {
            Close(WebSocket::kNormalClosure, {});
        } else if (phase_ == Phase::Connecting) {
            Kill();
        }
    }

  protected:
    // A session only moves forward through these and may jump straight to Done from any of them.
    // Done is set before the final events are raised, so a callback that asks finds the connection
    // no longer open.
    enum class Phase { Connecting, Open, Closing, Done };

    explicit Session(BeastSocket* owner) : owner_(owner) {}
    void Detach() { owner_ = nullptr; }

    void RaiseOpened();
    void RaiseMessage(std::string text);
    void RaiseClosed(int code, std::string reason);
    void RaiseError(std::string message);

    Phase phase_ = Phase::Connecting;

  private:
    // Cleared by the handle's destructor; single-threaded, so never stale.
    BeastSocket* owner_;
};

// Weak pointers, so this list never keeps a session alive; it lets Reset reach sessions whose
// handles are already gone.
std::vector<std::weak_ptr<Session>>& Sessions() {
    static std::vector<std::weak_ptr<Session>> sessions;
    return sessions;
}

// Next is the layer beneath the WebSocket framing: a bare TCP socket, or a TLS stream over one.
// Only the step after connecting differs, chosen at compile time through kSecure.
template <class Next>
class StreamSession final : public Session {
    static constexpr bool kSecure = !std::is_same_v<Next, tcp::socket>;

  public:
    template <class... StreamArgs>
    StreamSession(BeastSocket* owner, WebSocketUrl url, int pingFrequency,
                  StreamArgs&&... streamArgs)
        : Session(owner),
          url_(std::move(url)),
          pingFrequency_(pingFrequency),
          resolver_(Io()),
          connectTimer_(Io()),
          ws_(std::forward<StreamArgs>(streamArgs)...) {}

    // Separate from the constructor because Self() needs a shared_ptr that already owns the
    // object.
    void Start() override {
        connectTimer_.expires_after(kConnectTimeout);
        // cancel() cannot recall an expiry already queued without an error, so the handler tests
        // handshaking_ as well as the error code.
        connectTimer_.async_wait([self = Self()](beast::error_code ec) {
            // Once the WebSocket handshake runs, Beast's own limit applies.
            if (!ec && !self->handshaking_)
                self->Fail("connect " + self->url_.HostHeader(), asio::error::timed_out);
        });
        resolver_.async_resolve(
            url_.host, url_.port,
            [self = Self()](beast::error_code ec, tcp::resolver::results_type results) {
                self->OnResolve(ec, std::move(results));
            });
    }

    // True means queued, not delivered. Beast allows one write at a time, so a text sent while
    // another is being written waits in the outbox until OnWrite picks it up.
    bool Send(std::string text) override {
        if (phase_ != Phase::Open) return false;
        outbox_.push_back(std::move(text));
        if (!writing_) DoWrite();
        return true;
    }

    // While connecting there is no WebSocket peer to notify, so the socket is dropped and the
    // given code is reported at once. When open, the close frame waits until the outbox has
    // drained, so texts accepted earlier still go out; later ones are refused because the phase
    // has left Open.
    void Close(int code, const std::string& reason) override {
        if (phase_ == Phase::Connecting) {
            Stop();
            RaiseClosed(code, reason);
        } else if (phase_ == Phase::Open) {
            phase_ = Phase::Closing;
            closeReason_ =
                websocket::close_reason(static_cast<websocket::close_code>(code), reason);
            closeQueued_ = true;
            if (!writing_) DoClose();
        }
    }

    void Kill() override {
        Detach();
        Stop();
    }

  private:
    std::shared_ptr<StreamSession> Self() {
        return std::static_pointer_cast<StreamSession>(shared_from_this());
    }

    // Cancelled operations do not vanish: their handlers still run later, with an error. Setting
    // Done lets them recognise this and return without raising anything. The TCP socket is closed
    // directly, with no close frame.
    void Stop() {
        phase_ = Phase::Done;
        resolver_.cancel();
        connectTimer_.cancel();
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).close(ignored);
    }

    // Stopping comes before the events, so an app callback finds the session already ended. If the
    // handle goes away during the error event, owner_ is null and the closed event after it is
    // dropped.
    void Fail(const std::string& what, beast::error_code ec) {
        if (phase_ == Phase::Done) return;
        Stop();
        RaiseError(what + ": " + ec.message());
        RaiseClosed(WebSocket::kAbnormalClosure, {});
    }

    void Finish(int code, std::string reason) {
        if (phase_ == Phase::Done) return;
        Stop();
        RaiseClosed(code, std::move(reason));
    }

    // The phase test discards results that arrive after Close, Kill or the timeout has ended the
    // attempt.
    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (phase_ != Phase::Connecting) return;
        if (ec) return Fail("resolve " + url_.host, ec);
        asio::async_connect(
            beast::get_lowest_layer(ws_), results,
            [self = Self()](beast::error_code e, const tcp::endpoint&) { self->OnConnect(e); });
    }

    void OnConnect(beast::error_code ec) {
        if (phase_ != Phase::Connecting) return;
        if (ec) return Fail("connect " + url_.host + ":" + url_.port, ec);
        // Tasks are small and each one waits for its answer.
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).set_option(tcp::no_delay(true), ignored);
        if constexpr (kSecure) {
            auto& tls = ws_.next_layer();
            // Names only: an address is never sent as a server name.
            if (!IsIpAddress(url_.host) &&
                SSL_set_tlsext_host_name(tls.native_handle(), url_.host.c_str()) != 1) {
                return Fail("TLS server name",
                            beast::error_code(static_cast<int>(::ERR_get_error()),
                                              asio::error::get_ssl_category()));
            }
            tls.set_verify_mode(ssl::verify_peer);
            // verify_peer checks only the certificate chain; this callback adds the check that the
            // certificate was issued for this host.
            tls.set_verify_callback(ssl::host_name_verification(url_.host));
            tls.async_handshake(ssl::stream_base::client,
                                [self = Self()](beast::error_code e) { self->OnTls(e); });
        } else {
            Handshake();
        }
    }

    void OnTls(beast::error_code ec) {
        if (phase_ != Phase::Connecting) return;
        if (ec) return Fail("TLS handshake with " + url_.host, ec);
        Handshake();
    }

    void Handshake() {
        handshaking_ = true;
        connectTimer_.cancel();
        // Without a ping frequency the suggested client settings stand, which have no idle
        // timeout. With 20000 ms the idle limit becomes 40 s, so a ping goes out after 20 s of
        // silence and the connection fails after 40 s.
        auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
        if (pingFrequency_ > 0) {
            // Beast pings after half the idle time and gives up at all of it.
            timeouts.idle_timeout = std::chrono::milliseconds(2 * pingFrequency_);
            timeouts.keep_alive_pings = true;
        }
        ws_.set_option(timeouts);
        ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
            request.set(beast::http::field::user_agent, "vorn-engine");
        }));
        ws_.async_handshake(url_.HostHeader(), url_.target,
                            [self = Self()](beast::error_code e) { self->OnHandshake(e); });
    }

    void OnHandshake(beast::error_code ec) {
        if (phase_ != Phase::Connecting) return;
        if (ec) return Fail("WebSocket handshake with " + url_.HostHeader(), ec);
        phase_ = Phase::Open;
        ws_.text(true);
        // The callback may already send or close. Reading starts regardless, since Beast handles
        // pings and the peer's close frame only while a read is pending.
        RaiseOpened();
        DoRead();
    }

    void DoRead() {
        ws_.async_read(buffer_,
                       [self = Self()](beast::error_code e, std::size_t) { self->OnRead(e); });
    }

    void OnRead(beast::error_code ec) {
        if (phase_ == Phase::Done) return;
        if (ec == websocket::error::closed) {
            // During a close started here, both this read and the close operation can complete.
            // Whichever comes first finishes the session, and the Done test keeps the other from
            // reporting a second close.
            if (phase_ == Phase::Closing) return FinishOwnClose();
            const websocket::close_reason& reason = ws_.reason();
            return Finish(reason.code, std::string(reason.reason.c_str()));
        }
        if (ec) return Fail("read", ec);
        if (ws_.got_text()) {
            RaiseMessage(beast::buffers_to_string(buffer_.data()));
        } else {
            Log::Warning("WebSocket " + url_.HostHeader() + ": a binary frame, ignored");
        }
        // async_read appends to the buffer, so this message must be dropped first or the next one
        // would arrive glued to it.
        buffer_.consume(buffer_.size());
        DoRead();
    }

    void DoWrite() {
        writing_ = true;
        // The front string stays in the deque until OnWrite, because async_write keeps only a view
        // of it. Appending to a deque does not move existing elements, so Send may queue more
        // meanwhile.
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = Self()](beast::error_code e, std::size_t) { self->OnWrite(e); });
    }

    void OnWrite(beast::error_code ec) {
        writing_ = false;
        if (phase_ == Phase::Done) return;
        if (ec) return Fail("write", ec);
        outbox_.pop_front();
        // Queued texts come before a waiting close: with two texts queued and Close called, the
        // order is text, text, close frame.
        if (!outbox_.empty()) {
            DoWrite();
        } else if (closeQueued_) {
            DoClose();
        }
    }

    void DoClose() {
        closeQueued_ = false;
        ws_.async_close(closeReason_, [self = Self()](beast::error_code e) { self->OnClose(e); });
    }

    void OnClose(beast::error_code ec) {
        if (phase_ == Phase::Done) return;
        if (ec) return Fail("close", ec);
        FinishOwnClose();
    }

    // A handshake this side started reports what it sent: peers often echo
    // the code without the reason.
    void FinishOwnClose() { Finish(closeReason_.code, std::string(closeReason_.reason.c_str())); }

    WebSocketUrl url_;
    int pingFrequency_ = 0;
    tcp::resolver resolver_;
    asio::steady_timer connectTimer_;
    websocket::stream<Next> ws_;
    beast::flat_buffer buffer_;
    // Frames not yet written; the front one is being written.
    std::deque<std::string> outbox_;
    bool handshaking_ = false;
    bool writing_ = false;
    bool closeQueued_ = false;
    websocket::close_reason closeReason_;
};

// The handle the app holds.
class BeastSocket final : public WebSocket {
  public:
    explicit BeastSocket(std::string url) : WebSocket(std::move(url)) {}
    ~BeastSocket() override {
        if (session_) session_->Abandon();
    }

    // A second call does nothing, even after a bad address or a close. The ping frequency is read
    // here, so a later change does not reach this connection.
    void Open() override {
        if (opened_) return;
        opened_ = true;
        std::optional<WebSocketUrl> url = WebSocketUrl::Parse(GetUrl());
        if (!url) {
            RaiseError("not a ws:// or wss:// address: " + GetUrl());
            RaiseClosed(kAbnormalClosure, {});
            return;
        }
        if (url->secure) {
            session_ = std::make_shared<StreamSession<beast::ssl_stream<tcp::socket>>>(
                this, std::move(*url), GetPingFrequency(), Io(), Tls());
        } else {
            session_ = std::make_shared<StreamSession<tcp::socket>>(this, std::move(*url),
                                                                    GetPingFrequency(), Io());
        }
        std::vector<std::weak_ptr<Session>>& sessions = Sessions();
        std::erase_if(sessions, [](const std::weak_ptr<Session>& s) { return s.expired(); });
        sessions.push_back(session_);
        session_->Start();
    }

    bool Send(std::string text) override { return session_ && session_->Send(std::move(text)); }

    void Close(int code, const std::string& reason) override {
        if (session_) {
            session_->Close(code, reason);
        } else if (!closed_) {
            // Never opened: nothing to stop, but the close is still reported.
            opened_ = true;
            RaiseClosed(code, reason);
        }
        closed_ = true;
    }

    bool IsOpen() const override { return session_ && session_->IsOpen(); }

    using WebSocket::RaiseClosed;
    using WebSocket::RaiseError;
    using WebSocket::RaiseMessage;
    using WebSocket::RaiseOpened;

  private:
    std::shared_ptr<Session> session_;
    bool opened_ = false;
    bool closed_ = false;
};

// Defined after BeastSocket because the calls need its complete type. The null test makes events
// from a detached session disappear.
void Session::RaiseOpened() {
    if (owner_) owner_->RaiseOpened();
}
void Session::RaiseMessage(std::string text) {
    if (owner_) owner_->RaiseMessage(std::move(text));
}
void Session::RaiseClosed(int code, std::string reason) {
    if (owner_) owner_->RaiseClosed(code, std::move(reason));
}
void Session::RaiseError(std::string message) {
    if (owner_) owner_->RaiseError(std::move(message));
}

}  // namespace

std::shared_ptr<WebSocket> Create(const std::string& url) {
    return std::make_shared<BeastSocket>(url);
}

void Poll() {
    asio::io_context& io = Io();
    // poll() leaves the context stopped once it runs out of work, and a stopped context runs
    // nothing; restart() clears that state.
    io.restart();
    io.poll();
}

// Returns as soon as one handler has run, and at once when no operation is pending. A negative
// limit counts as zero.
void WaitOne(int maxMilliseconds) {
    asio::io_context& io = Io();
    io.restart();
    io.run_one_for(std::chrono::milliseconds(maxMilliseconds < 0 ? 0 : maxMilliseconds));
}

// Kill closes the sockets, and the loop at the end runs the aborted handlers until none is left,
// which also releases the shared pointers they held on their sessions.
void Reset() {
    std::vector<std::weak_ptr<Session>> sessions;
    sessions.swap(Sessions());
    for (const std::weak_ptr<Session>& weak : sessions) {
        if (std::shared_ptr<Session> session = weak.lock()) session->Kill();
    }
    // The stopped operations end now, so nothing of them runs later.
    asio::io_context& io = Io();
    io.restart();
    while (io.poll() > 0) io.restart();
}

}  // namespace engine::beast_transport
