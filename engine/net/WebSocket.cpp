/*
 * Queues socket events and hands them to callbacks from one place, Update. A transport raises an
 * event, which is stored with a weak reference to its socket; Update polls the transport, takes
 * the whole queue and calls the matching callback for each socket still alive. Queue, factory and
 * the updating flag are shared by all sockets and have no lock, so everything here belongs on one
 * thread.
 */
#include "engine/net/WebSocket.h"

#include <utility>
#include <vector>

#include "engine/net/BeastWebSocket.h"
#include "engine/platform/Guard.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

enum class EventKind { Opened, Message, Closed, Error };

struct Event {
    std::weak_ptr<WebSocket> socket;
    EventKind kind = EventKind::Opened;
    int code = 0;
    std::string text;
};

// The two vectors trade places on each Update, so neither has to grow again once it has reached
// its usual size.
struct State {
    WebSocket::Factory factory;
    // Raised, not yet delivered, in the order raised.
    std::vector<Event> pending;
    // Being delivered; kept between updates for its capacity.
    std::vector<Event> delivering;
    bool updating = false;
};

// Built on first use, so it works whatever the order of static initialisation.
State& TheState() {
    static State state;
    return state;
}

}  // namespace

// Lets the free functions below reach the socket's private link to itself.
struct WebSocketAccess {
    static void SetSelf(WebSocket& socket, const std::shared_ptr<WebSocket>& self) {
        socket.self_ = self;
    }
    // The event holds a weak reference, so a queued event does not keep its socket alive. A socket
    // that did not come from Create has an empty self_, and its events are dropped at delivery.
    static void Raise(WebSocket& socket, EventKind kind, int code, std::string text) {
        TheState().pending.push_back({socket.self_, kind, code, std::move(text)});
    }
};

namespace {

// The callbacks run under Guarded, with a context naming the socket's address. An unset callback
// is skipped and its event is used up.
void Deliver(WebSocket& socket, const Event& event) {
    // The context is built only when a callback threw.
    const auto context = [&socket] {
        return "WebSocket " + socket.GetUrl() + ": an event callback threw";
    };
    Guarded(context, [&] {
        switch (event.kind) {
            case EventKind::Opened:
                if (socket.onOpened) socket.onOpened();
                break;
            case EventKind::Message:
                if (socket.onMessage) socket.onMessage(event.text);
                break;
            case EventKind::Closed:
                if (socket.onClosed) socket.onClosed(event.code, event.text);
                break;
            case EventKind::Error:
                if (socket.onError) socket.onError(event.text);
                break;
        }
    });
}

}  // namespace

WebSocket::WebSocket(std::string url) : url_(std::move(url)) {}

WebSocket::~WebSocket() = default;

void WebSocket::RaiseOpened() {
    WebSocketAccess::Raise(*this, EventKind::Opened, 0, {});
}
void WebSocket::RaiseMessage(std::string text) {
    WebSocketAccess::Raise(*this, EventKind::Message, 0, std::move(text));
}
void WebSocket::RaiseClosed(int code, std::string reason) {
    WebSocketAccess::Raise(*this, EventKind::Closed, code, std::move(reason));
}
void WebSocket::RaiseError(std::string message) {
    WebSocketAccess::Raise(*this, EventKind::Error, 0, std::move(message));
}

std::shared_ptr<WebSocket> WebSocket::Create(const std::string& url) {
    State& state = TheState();
    std::shared_ptr<WebSocket> socket =
        state.factory ? state.factory(url) : beast_transport::Create(url);
    if (!socket) {
        Log::Error("WebSocket: the factory made no socket for " + url);
        return nullptr;
    }
    // Must happen before the socket is handed out, since an event raised earlier would carry an
    // empty reference.
    WebSocketAccess::SetSelf(*socket, socket);
    return socket;
}

void WebSocket::SetFactory(Factory factory) {
    TheState().factory = std::move(factory);
}

void WebSocket::Update() {
    State& state = TheState();
    // A nested call would swap the vector that the outer loop is still walking.
    if (state.updating) return;
    state.updating = true;
    // Polling comes before the swap, so events raised during it go out in this same Update.
    beast_transport::Poll();
    // Events raised by the callbacks below wait for the next Update.
    std::vector<Event>& ready = state.delivering;
    // After the swap `pending` is the emptied vector of the last round, and callbacks can add to
    // it without disturbing the loop.
    ready.swap(state.pending);
    for (const Event& event : ready) {
        // Held for the callback: it may drop the last other handle.
        if (std::shared_ptr<WebSocket> socket = event.socket.lock()) Deliver(*socket, event);
    }
    ready.clear();
    state.updating = false;
}

void WebSocket::Wait(int maxMilliseconds) {
    // Events already queued need no network activity, so blocking here would only delay them.
    if (!TheState().pending.empty()) return;
    beast_transport::WaitOne(maxMilliseconds);
}

std::size_t WebSocket::PendingEventCount() {
    return TheState().pending.size();
}

void WebSocket::Reset() {
    State& state = TheState();
    // Clearing `delivering` now would destroy the event whose text the running callback may still
    // be reading.
    if (state.updating) {
        Log::Error("WebSocket: Reset from inside an event callback, ignored");
        return;
    }
    beast_transport::Reset();
    state.pending.clear();
    state.delivering.clear();
    state.factory = nullptr;
}

}  // namespace engine
