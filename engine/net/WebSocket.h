#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// One WebSocket connection of the engine's transport: text frames both ways,
// on the main thread, without threads of its own. The real transport is
// Boost.Beast over Boost.Asio (ws:// and wss://, TLS peers and host names
// verified against the system's certificate store); tests replace it with a
// fake through SetFactory().
//
// Name look-ups run on Asio's private resolver thread (getaddrinfo blocks);
// everything else, and every handler, runs on the main thread.
//
// Events arrive only from Update(), which the frame loop calls once per
// frame: never from inside Open(), Send() or Close(). A connection that fails
// reports onError, then onClosed (code 1006); a closing handshake reports
// onClosed with the code and reason of the side that started it. After
// onClosed nothing more arrives. Dropping the last handle closes the
// connection quietly: no more events for it.
//
// A callback may do anything to this or another socket, Update() excepted:
// events raised meanwhile wait for the next Update().
class WebSocket {
  public:
    // The closing code of a connection that ended without a closing
    // handshake (RFC 6455, 7.1.5).
    static constexpr int kAbnormalClosure = 1006;
    static constexpr int kNormalClosure = 1000;

    virtual ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // ---- Events
    std::function<void()> onOpened;
    std::function<void(const std::string& text)> onMessage;
    std::function<void(int code, const std::string& reason)> onClosed;
    std::function<void(const std::string& message)> onError;

    const std::string& GetUrl() const { return url_; }

    // Starts connecting; never blocks. A second call does nothing. An address
    // that is not ws:// or wss:// fails through onError and onClosed.
    virtual void Open() = 0;
    // Queues one text frame; frames leave in the order given. False (and
    // nothing sent) unless the socket is open.
    virtual bool Send(std::string text) = 0;
    // Starts the closing handshake after the frames already queued, or stops
    // a connection still being made; onClosed follows. Nothing once closing.
    virtual void Close(int code = kNormalClosure, const std::string& reason = {}) = 0;
    // Between onOpened and the start of closing.
    virtual bool IsOpen() const = 0;

    // Keep-alive pings, in milliseconds between pings while the peer is
    // silent; 0 (the default) sends none. Read at Open().
    int GetPingFrequency() const { return pingFrequency_; }
    void SetPingFrequency(int milliseconds) {
        pingFrequency_ = milliseconds < 0 ? 0 : milliseconds;
    }

    // ---- The transport

    // A socket for `url`, not yet open, made by the factory.
    static std::shared_ptr<WebSocket> Create(const std::string& url);

    using Factory = std::function<std::shared_ptr<WebSocket>(const std::string& url)>;
    // Replaces the real transport (tests); null goes back to it.
    static void SetFactory(Factory factory);

    // Moves every connection forward without blocking and delivers the events
    // raised since the last call, in the order they were raised. A call from
    // inside a callback does nothing.
    static void Update();
    // Blocks until the network has something for Update() or `maxMilliseconds`
    // pass; returns at once when events are waiting. For tools and tests that
    // drive Update() in a loop; the frame loop never calls it.
    static void Wait(int maxMilliseconds);
    // Events raised and not yet delivered.
    static std::size_t PendingEventCount();

    // Back to the start state: every connection dropped without events, the
    // pending events discarded, the real transport's factory back. Handles
    // still held elsewhere stay valid and closed.
    static void Reset();

  protected:
    explicit WebSocket(std::string url);

    // For transports: queue an event of this socket for the next Update().
    // Dropped when the socket is gone by then.
    void RaiseOpened();
    void RaiseMessage(std::string text);
    void RaiseClosed(int code, std::string reason);
    void RaiseError(std::string message);

  private:
    friend struct WebSocketAccess;
    std::string url_;
    int pingFrequency_ = 0;
    // Set by Create(): events name their socket through it.
    std::weak_ptr<WebSocket> self_;
};

}  // namespace engine
