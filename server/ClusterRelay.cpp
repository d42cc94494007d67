/*
 * Carries a player's room tasks over a WebSocket to the instance that holds the room, and the
 * holder's frames back to the player. Open creates one Link per peer, which resolves, connects and
 * shakes hands in turn, then writes its queue and reads side by side. Each pending handler owns
 * the Link through a shared pointer, so a Link can outlive its entry in links_. A failure before
 * the handshake completes removes the entry and runs the caller's fallback, while a deliberate
 * Close drops that fallback.
 */
#include "server/ClusterRelay.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "engine/platform/Log.h"
#include "server/api/JsonText.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {
struct WsAddress {
    std::string host;
    std::string port;
    std::string target;
};

std::optional<WsAddress> ParseWs(const std::string& url) {
    constexpr std::string_view kScheme = "ws://";
    if (url.rfind(kScheme, 0) != 0) return std::nullopt;
    std::string rest = url.substr(kScheme.size());
    WsAddress a;
    const auto slash = rest.find('/');
    a.target = slash == std::string::npos ? "/" : rest.substr(slash);
    rest = rest.substr(0, slash);
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    a.host = rest.substr(0, colon);
    a.port = rest.substr(colon + 1);
    return a;
}
}  // namespace

// One player's socket to the holder. Lives while a read or a write is under
// way; Close() makes it stop at the next step.
class ClusterRelay::Link : public std::enable_shared_from_this<Link> {
  public:
    Link(asio::io_context& io, std::weak_ptr<SocketPeer> peer, std::function<void()> unreachable)
        : resolver_(io), ws_(io), peer_(std::move(peer)), unreachable_(std::move(unreachable)) {}

    void Start(const WsAddress& address, std::string token, std::string firstFrame) {
        Json setUser = Json::object();
        setUser["SetUser"] = std::move(token);
        // The sign-in must be first in the queue, since the holder has to know the user before it
        // gets the room task behind it.
        queue_.push_back(JsonText::Dump(setUser));
        queue_.push_back(std::move(firstFrame));
        target_ = address.target;
        host_ = address.host + ":" + address.port;
        resolver_.async_resolve(
            address.host, address.port,
            [self = shared_from_this()](beast::error_code ec,
                                        asio::ip::tcp::resolver::results_type results) {
                if (ec) return self->Fail("resolve", ec);
                asio::async_connect(self->ws_.next_layer(), results,
                                    [self](beast::error_code e, const asio::ip::tcp::endpoint&) {
                                        if (e) return self->Fail("connect", e);
                                        self->Handshake();
                                    });
            });
    }

    void Send(std::string frame) {
        if (closed_) return;
        queue_.push_back(std::move(frame));
        // Before the handshake, frames only gather in the queue, and Handshake starts the writing.
        // While a write is under way its completion picks up the new frame, because a WebSocket
        // stream allows one write at a time.
        if (open_ && !writing_) WriteNext();
    }

    void Close() {
        // Cleared before anything else, so that a relay closed on purpose cannot send the player
        // back into a room here.
        unreachable_ = {};
        if (closed_) return;
        // Set before the socket is shut down: the reads and writes this cancels end in Fail, which
        // then returns without logging a warning.
        closed_ = true;
        beast::error_code ignored;
        ws_.next_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        ws_.next_layer().close(ignored);
    }

  private:
    void Handshake() {
        ws_.async_handshake(host_, target_, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->Fail("handshake", ec);
            self->open_ = true;
            self->WriteNext();
            self->Read();
        });
    }

    void WriteNext() {
        if (closed_ || queue_.empty()) {
            writing_ = false;
            return;
        }
        writing_ = true;
        ws_.text(true);
        // The buffer refers to the string in the queue and does not copy it, so the frame stays at
        // the front until the write completes. Appending to a deque leaves references to its
        // elements valid, so Send may add frames meanwhile.
        ws_.async_write(asio::buffer(queue_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            if (ec) return self->Fail("write", ec);
                            self->queue_.pop_front();
                            self->WriteNext();
                        });
    }

    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->Fail("read", ec);
            std::string frame = beast::buffers_to_string(self->buffer_.data());
            // async_read appends to the buffer, so without this the next frame would arrive with
            // this one still in front of it.
            self->buffer_.consume(self->buffer_.size());
            // The holder's answer to the sign-in is not news to the player.
            if (!self->signedIn_ && frame.find("\"UserInfo\"") != std::string::npos) {
                // Only the first "UserInfo" frame is held back; a later one reaches the player
                // like any other frame.
                self->signedIn_ = true;
            } else if (auto peer = self->peer_.lock(); peer && peer->IsOpen()) {
                peer->SendText(std::make_shared<const std::string>(std::move(frame)));
            }
            self->Read();
        });
    }

    // Handlers for a read and a write can both fail on one broken connection; closed_ lets only
    // the first be reported. The callback is moved out of the member before it runs, so it can run
    // once at most, and the calling handler's `self` keeps this Link alive while the callback
    // erases it from links_.
    void Fail(const char* step, const beast::error_code& ec) {
        if (closed_) return;
        closed_ = true;
        engine::Log::Warning("cluster relay to " + host_ + ": " + step + ": " + ec.message());
        // Not even signed in there: the holder is gone.
        if (!open_ && unreachable_) std::exchange(unreachable_, {})();
    }

    asio::ip::tcp::resolver resolver_;
    websocket::stream<asio::ip::tcp::socket> ws_;
    beast::flat_buffer buffer_;
    std::weak_ptr<SocketPeer> peer_;
    std::function<void()> unreachable_;
    std::deque<std::string> queue_;
    std::string host_;
    std::string target_;
    bool open_ = false;
    bool writing_ = false;
    bool signedIn_ = false;
    bool closed_ = false;
};

ClusterRelay::~ClusterRelay() {
    Shutdown();
}

void ClusterRelay::Open(const std::shared_ptr<SocketPeer>& peer, const std::string& address,
                        const std::string& token, std::string firstFrame,
                        std::function<void()> unreachable) {
    // A peer has one relay at most, so an earlier one ends first, without its fallback being run.
    Close(*peer);
    const auto parsed = ParseWs(address);
    if (!parsed) {
        engine::Log::Warning("cluster relay: not a ws:// address: " + address);
        // Runs before Open returns, unlike the failures a Link reports later from its handlers.
        if (unreachable) unreachable();
        return;
    }
    // The relay is forgotten before `unreachable` runs, so that it may enter
    // the player in a room here.
    auto done = [this, key = peer.get(), unreachable = std::move(unreachable)]() {
        // Erases by the raw pointer as a key only and never follows it, so the peer may already be
        // gone.
        links_.erase(key);
        if (unreachable) unreachable();
    };
    auto link = std::make_shared<Link>(io_, peer, std::move(done));
    // Stored before Start, so that tasks forwarded while the connection is being made find the
    // link and wait in its queue behind the first frame.
    links_[peer.get()] = link;
    link->Start(*parsed, token, std::move(firstFrame));
}

// Without a relay for the peer the frame is dropped silently; RouteRoomTask checks Relayed first.
void ClusterRelay::Forward(const SocketPeer& peer, std::string frame) {
    if (auto it = links_.find(&peer); it != links_.end()) it->second->Send(std::move(frame));
}

void ClusterRelay::Close(const SocketPeer& peer) {
    if (auto it = links_.find(&peer); it != links_.end()) {
        it->second->Close();
        links_.erase(it);
    }
}

void ClusterRelay::Shutdown() {
    // Link::Close neither runs the fallback nor touches links_, so the map does not change during
    // the loop.
    for (auto& [peer, link] : links_) link->Close();
    links_.clear();
}

}  // namespace server
