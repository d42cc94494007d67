/*
 * Keeps a WebSocket channel signed in and turns the JSON text arriving on it into calls of
 * registered task handlers. Connect moves the status from OFF to CONNECTING, the open event moves
 * it to TRYINGLOGIN as "SetUser" goes out, and a "UserInfo" task to CONNECTED; EndConnection
 * returns it to OFF from any of these. A quick one-shot timer and a slower repeating one bring a
 * dropped channel back while tryReconnect holds. Socket events carry the address of their socket,
 * so that a late event of a replaced socket is recognised and ignored. Channels, address and room
 * link share one static record.
 */
#include "client/net/SocketServer.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "engine/loop/Time.h"
#include "engine/net/WebSocket.h"
#include "engine/platform/Log.h"

namespace vorn {

const char* SocketStatusName(SocketStatus status) {
    switch (status) {
        case SocketStatus::OFF:
            return "OFF";
        case SocketStatus::CONNECTING:
            return "CONNECTING";
        case SocketStatus::TRYINGLOGIN:
            return "TRYINGLOGIN";
        case SocketStatus::CONNECTED:
            return "CONNECTED";
    }
    // Reached only by a value outside the enum, such as a cast integer. With no default in the
    // switch, a compiler that checks enum switches can point here when a status is added.
    return "UNKNOWN";
}

struct SocketServer::Fields {
    std::string socketName;
    bool initiate = false;
    bool tryReconnect = false;
    // Null exactly while no attempt or connection is held; IsCurrent compares events against this
    // address.
    std::shared_ptr<engine::WebSocket> currentWebSocket;
    std::map<std::string, TaskHandler> tasks;
    SocketStatus connectionStatus = SocketStatus::OFF;
    JSON user = JSON::Null();
    // True while a link of the repeating timer chain is pending; it keeps Connect from starting a
    // second chain beside the first.
    bool isConnectionTimerActive = false;
    float timmerTime = RECONNECTION_TIME;
    // The allowance for one quick retry: EndConnection spends it and only OnUserInfo gives it
    // back, so a server that keeps refusing is not called every 0.1 s.
    bool tryReconectAfterError = true;
    std::int32_t pingNum = 0;
    double pingingTime = 0;
    double lastServerMessageTime = 0;
    bool isLoadingOpen = false;
};

namespace {

struct Statics {
    std::map<std::string, std::shared_ptr<SocketServer>> instances;
    // Does not own: it points at a channel held by instances and must be cleared together with
    // that map.
    SocketServer* mainC = nullptr;
    std::string uri;
    SocketServer::OnlineRoomLink room;
};

// Built on first use, so it does not depend on the order in which static objects of other files
// are initialised.
Statics& S() {
    static Statics statics;
    return statics;
}

double Now() {
    return engine::Time::GetUnscaledTime();
}

// A payload as log text: strings as they are, anything else as JSON text.
std::string Text(const JSON& payload) {
    return payload.type() == JSONTYPE::SRT ? payload.Str() : payload.ToString();
}

}  // namespace

// ----- The channels ---------------------------------------------------------

void SocketServer::Init() {
    Statics& s = S();
    if (s.instances.contains(MAIN_CHANNEL)) return;
    auto channel = std::make_shared<SocketServer>(MAIN_CHANNEL);
    // The address is taken before the move below empties the local pointer.
    s.mainC = channel.get();
    s.instances.emplace(MAIN_CHANNEL, std::move(channel));
}

SocketServer* SocketServer::mainC() {
    return S().mainC;
}

const std::map<std::string, std::shared_ptr<SocketServer>>& SocketServer::instances() {
    return S().instances;
}

const std::string& SocketServer::uri() {
    return S().uri;
}

// Takes effect at the next Connect; a socket already created keeps the address it was given.
void SocketServer::SetUri(std::string uri) {
    S().uri = std::move(uri);
}

void SocketServer::LinkOnlineRoom(OnlineRoomLink link) {
    S().room = std::move(link);
}

void SocketServer::Reset() {
    Statics& s = S();
    // Handles of the sockets go with their channels: no more events.
    s.instances.clear();
    // The map just cleared held the channel, so this pointer would otherwise dangle.
    s.mainC = nullptr;
    s.uri.clear();
    s.room = {};
}

// ----- One channel ------------------------------------------------------------

SocketServer::SocketServer(std::string name) : f_(std::make_unique<Fields>()) {
    f_->socketName = std::move(name);
    f_->initiate = true;
    // The handlers may capture a plain this: they live in the channel's own map, and during
    // dispatch the socket's event lambda holds a strong reference to the channel.
    On("error", [this](JSON payload) { OnServerError(payload); });
    On("UserInfo", [this](JSON payload) { OnUserInfo(payload); });
    On("Logout", [this](JSON payload) { OnLogout(payload); });
}

// Defined here because destroying the unique_ptr needs the complete Fields, which the header only
// declares.
SocketServer::~SocketServer() = default;

std::string SocketServer::Tag() const {
    return "SocketServer[" + f_->socketName + "]";
}

void SocketServer::On(const std::string& task, TaskHandler cb) {
    f_->tasks[task] = std::move(cb);
}

void SocketServer::Connect() {
    // The quick retry and the repeating timer can both call this for the same drop; the second one
    // finds the status no longer OFF and leaves. A call that returns here changes no state and
    // starts no timer.
    if (Server::offlineMode() || Global::onClosing() || f_->connectionStatus != SocketStatus::OFF) {
        return;
    }
    engine::Log::Info(Global::ReadableTime() + " " + Tag() + " Try Connect URI:" + uri());
    f_->tryReconnect = true;
    // Set before the socket opens, because OnSocketOpened accepts no other status.
    f_->connectionStatus = SocketStatus::CONNECTING;

    std::shared_ptr<engine::WebSocket> socket = engine::WebSocket::Create(uri());
    f_->currentWebSocket = socket;
    if (socket) {
        // The callbacks hold the socket as a plain address, used only for comparison: a shared
        // pointer stored inside the socket's own callbacks would keep it alive for ever. The
        // channel is held weakly, so a socket that outlives it calls nothing.
        engine::WebSocket* raw = socket.get();
        std::weak_ptr<SocketServer> self = weak_from_this();
        socket->onOpened = [self, raw] {
            if (auto channel = self.lock()) channel->OnSocketOpened(raw);
        };
        socket->onMessage = [self, raw](const std::string& text) {
            if (auto channel = self.lock()) channel->OnSocketMessage(raw, text);
        };
        socket->onClosed = [self, raw](int, const std::string& reason) {
            if (auto channel = self.lock())
                channel->OnSocketEnded(raw, "] > OnClosed " + reason, false);
        };
        socket->onError = [self, raw](const std::string& message) {
            if (auto channel = self.lock())
                channel->OnSocketEnded(raw, "] > OnError " + message, true);
        };
        // Opened only after the four callbacks are in place, so no event can be missed.
        socket->Open();
    } else {
        // No socket could be made. The status goes straight back to OFF without EndConnection, so
        // the quick retry is not spent and the repeating timer makes the next attempt.
        f_->connectionStatus = SocketStatus::OFF;
    }
    SetLoading(false);
    if (!f_->isConnectionTimerActive) StartConnectionTimer();
}

void SocketServer::StartConnectionTimer() {
    f_->isConnectionTimerActive = true;
    std::weak_ptr<SocketServer> self = weak_from_this();
    // Each wait fires once; ConnectionTimerTick schedules the next, which makes the chain.
    Global::Wait(f_->timmerTime, [self] {
        if (auto channel = self.lock()) channel->ConnectionTimerTick();
    });
}

void SocketServer::ConnectionTimerTick() {
    if (Global::onClosing()) {
        f_->isConnectionTimerActive = false;
        if (f_->connectionStatus == SocketStatus::CONNECTED) EndConnection();
        return;
    }
    // After Disconnect the chain ends at its next tick. If Connect ran again before that tick,
    // tryReconnect is true once more and the old chain simply carries on.
    if (!f_->tryReconnect) {
        f_->isConnectionTimerActive = false;
        return;
    }
    // The timer flag is still true here, so Connect does not start a chain of its own and the call
    // below stays the only continuation.
    if (f_->connectionStatus == SocketStatus::OFF) Connect();
    StartConnectionTimer();
}

bool SocketServer::IsCurrent(engine::WebSocket* socket, const char* event) const {
    // The null check matters: without it a null socket would match an empty currentWebSocket.
    if (socket && socket == f_->currentWebSocket.get()) return true;
    engine::Log::Warning(Tag() + " " + event + " of a socket that is no longer current");
    return false;
}

void SocketServer::OnSocketOpened(engine::WebSocket* socket) {
    if (!IsCurrent(socket, "OnOpen")) return;
    if (Global::onClosing()) {
        EndConnection();
        return;
    }
    if (f_->connectionStatus != SocketStatus::CONNECTING) {
        engine::Log::Error(
            Tag() + " OnOpen with connectionStatus = " + SocketStatusName(f_->connectionStatus));
        return;
    }
    // Must come before Send, which drops tasks while the status is still CONNECTING.
    f_->connectionStatus = SocketStatus::TRYINGLOGIN;
    // The main channel identifies itself with the session token, another channel with its own
    // name.
    Send("SetUser", f_->socketName == MAIN_CHANNEL ? JSON(Server::token()) : JSON(f_->socketName));
}

void SocketServer::OnSocketMessage(engine::WebSocket* socket, const std::string& text) {
    if (!IsCurrent(socket, "OnMessage")) return;
    if (Global::onClosing()) {
        EndConnection();
        return;
    }
    // Covers the handlers as well as the parsing: if the second of three tasks throws, the error
    // is logged and the third does not run, but the connection stays.
    try {
        const JSON message = JSON::Parse(text);
        if (!message.IsMap()) throw std::invalid_argument("not a JSON object: " + text);
        // Any message is a sign of life, a "Pong" included.
        f_->lastServerMessageTime = Now();
        // Also clears a ping left waiting by an earlier connection. This happens before the
        // "UserInfo" handler makes the channel CONNECTED, so the watchdog starts with fresh times.
        f_->pingingTime = 0;
        SetLoading(false);
        // A message with this key ends here, whatever other keys it has.
        if (message.HasKey("Pong")) return;
        // By position, each entry copied before its handler runs: a handler
        // may end the connection or replace the handlers.
        const std::shared_ptr<JSONMap> entries = message.dict();
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const std::string task = entries->entry(i).first;
            const JSON payload = entries->entry(i).second;
            auto handler = f_->tasks.find(task);
            if (handler == f_->tasks.end() || !handler->second) {
                engine::Log::Error(Tag() + ": There is no reciever for (" + task + ")" +
                                   payload.ToString());
                continue;
            }
            const TaskHandler cb = handler->second;
            cb(payload);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("OnMessage CatchError :") + e.what());
    }
}

void SocketServer::OnSocketEnded(engine::WebSocket* socket, const std::string& log, bool warning) {
    if (Global::onClosing()) return;
    if (!IsCurrent(socket, warning ? "OnError" : "OnClosed")) return;
    // The caller's text closes the bracket opened here, giving for example "SocketServer[MainC] >
    // OnClosed reason".
    const std::string line = Global::ReadableTime() + " SocketServer[" + f_->socketName + log;
    if (warning) {
        engine::Log::Warning(line);
    } else {
        engine::Log::Info(line);
    }
    EndConnection();
}

void SocketServer::Send(const std::string& task, const JSON& obj) {
    if (f_->connectionStatus != SocketStatus::TRYINGLOGIN &&
        f_->connectionStatus != SocketStatus::CONNECTED) {
        return;
    }
    // The payload's own text, so that the caller's node is not adopted; the
    // frame and its log line each built in one buffer, as this runs for every
    // task of a match.
    const std::string payload = obj.ToString();
    // Going through JSON gives the name its quotes, so sending 3 as "Ping" yields {"Ping":3}; the
    // 3 extra characters reserved below are the braces and the colon.
    const std::string name = JSON(task).ToString();
    std::string text;
    text.reserve(name.size() + payload.size() + 3);
    text.append("{").append(name).append(":").append(payload).append("}");
    if (task != "Ping") {
        // The session token never reaches the log: "SetUser" by name only.
        const std::string& shown = task == "SetUser" ? task : text;
        const std::string time = Global::ReadableTime();
        std::string line;
        // The fixed parts take 14 and 5 characters, so 20 is enough for the line to be built
        // without growing.
        line.reserve(time.size() + f_->socketName.size() + shown.size() + 20);
        line.append(time).append(" SocketServer[").append(f_->socketName).append("] << ");
        line.append(shown);
        engine::Log::Warning(line);
    }
    if (!f_->currentWebSocket) {
        engine::Log::Error(Tag() + " currentWebSocket == null!!! ");
        return;
    }
    // The move comes last because the log line above may still refer to this text.
    f_->currentWebSocket->Send(std::move(text));
}

void SocketServer::SocketUpdate() {
    // After Disconnect the watchdog stands back and leaves the ending to the socket's close event.
    if (!f_->tryReconnect || f_->connectionStatus != SocketStatus::CONNECTED) return;
    const double t = Now();
    if (t - f_->lastServerMessageTime <= TIME_TO_TRY_PING) return;
    // With the last message at 10 s, the ping goes out on the first frame past 14 s, the overlay
    // may show past about 14.35 s and the channel is dropped past about 17.5 s. A message in
    // between resets both times in OnSocketMessage.
    if (f_->pingingTime == 0) {
        f_->pingingTime = t;
        ++f_->pingNum;
        Send("Ping", f_->pingNum);
        return;
    }
    const double waited = t - f_->pingingTime;
    if (waited > TIME_TO_SHOW_LOADING) {
        const auto& inRoom = S().room.inRoom;
        // Repeated on each late frame, which costs little as SetLoading ignores an unchanged
        // state.
        if (inRoom && inRoom()) SetLoading(true);
    }
    if (waited > MAX_TIME_AWAIT_SOCKET) {
        engine::WebSocket* socket = f_->currentWebSocket.get();
        engine::Log::Warning(Tag() + " is taking too long to respond! EndConnection! isOpen:" +
                             GlobalLog::TrueFalse(socket && socket->IsOpen()) +
                             " pf:" + std::to_string(socket ? socket->GetPingFrequency() : 0));
        EndConnection();
    }
}

void SocketServer::EndConnection() {
    SetLoading(false);
    if (f_->connectionStatus == SocketStatus::TRYINGLOGIN ||
        f_->connectionStatus == SocketStatus::CONNECTED) {
        engine::Log::Warning(Tag() + ":EndConnection!");
    }
    f_->connectionStatus = SocketStatus::OFF;
    // The socket leaves the field and loses its callbacks before Close, so closing cannot lead
    // back into this method for the same socket.
    if (std::shared_ptr<engine::WebSocket> socket = std::move(f_->currentWebSocket)) {
        // Dropped on purpose: what it still reports is of no interest.
        socket->onOpened = nullptr;
        socket->onMessage = nullptr;
        socket->onClosed = nullptr;
        socket->onError = nullptr;
        socket->Close();
    }
    f_->currentWebSocket = nullptr;
    f_->user = JSON::Null();
    if (f_->socketName == MAIN_CHANNEL) {
        // Also told when an attempt fails before sign-in, so the room must accept a disconnected
        // without an earlier connected.
        if (const auto& disconnected = S().room.disconnected) disconnected();
    }
    // If Connect at 0 s fails at 1 s, the quick retry comes at 1.1 s; should that fail too, the
    // next attempts wait for the repeating timer at 5 s, 10 s and so on.
    if (f_->tryReconnect && f_->tryReconectAfterError) {
        f_->tryReconectAfterError = false;
        std::weak_ptr<SocketServer> self = weak_from_this();
        Global::Wait(QUICK_RETRY_TIME, [self] {
            if (auto channel = self.lock()) channel->Connect();
        });
    }
}

void SocketServer::Disconnect() {
    // Cleared before the socket closes, so that the EndConnection that follows schedules no retry.
    f_->tryReconnect = false;
    if (!f_->initiate) return;
    SetLoading(false);
    engine::Log::Info(Global::ReadableTime() + " " + Tag() + " Disconnect!! ");
    // Unlike EndConnection this keeps the callbacks: the close event has to arrive for the status
    // to return to OFF and the room to be told.
    if (f_->currentWebSocket) f_->currentWebSocket->Close();
}

// ----- The channel's own tasks ------------------------------------------------

void SocketServer::OnUserInfo(const JSON& payload) {
    f_->user = payload;
    f_->pingNum = 0;
    f_->tryReconectAfterError = true;
    // Set before the room is told, so that its callback already sees a CONNECTED channel.
    f_->connectionStatus = SocketStatus::CONNECTED;
    if (f_->socketName == MAIN_CHANNEL) {
        if (const auto& connected = S().room.connected) connected();
    }
}

void SocketServer::OnLogout(const JSON& payload) {
    engine::Log::Info("Logout:" + Text(payload));
    // Reconnection is switched off before the log-out runs, so the closing socket does not bring
    // the channel back.
    Disconnect();
    Server::Logout();
    // Null is tested apart because Text would turn it into JSON text, which is not empty and would
    // be shown.
    if (!payload.IsNull() && !Text(payload).empty()) Msg::Alert("", Text(payload));
}

void SocketServer::OnServerError(const JSON& payload) {
    // Only logged: an "error" task from the server neither ends the connection nor changes the
    // status.
    engine::Log::Error(Global::ReadableTime() + " " + Tag() + " ERROR:" + payload.ToString());
}

// ----- The overlay ---------------------------------------------------------------

void SocketServer::SetLoading(bool open) {
    if (f_->isLoadingOpen == open) return;
    // Recorded before the screen call, so a scene that throws is not asked again on every frame.
    f_->isLoadingOpen = open;
    try {
        if (open) {
            Global::OpenScreen(LOADING_SCREEN);
        } else {
            Global::CloseScreen(LOADING_SCREEN);
        }
    } catch (const std::exception& e) {
        // A scene without the overlay (a test, a tool) keeps only the flag.
        engine::Log::Warning(std::string("SocketServer: ") + LOADING_SCREEN + ": " + e.what());
    }
}

// ----- State ----------------------------------------------------------------------

const std::string& SocketServer::socketName() const {
    return f_->socketName;
}
bool SocketServer::initiate() const {
    return f_->initiate;
}
bool SocketServer::tryReconnect() const {
    return f_->tryReconnect;
}
SocketStatus SocketServer::connectionStatus() const {
    return f_->connectionStatus;
}
const JSON& SocketServer::user() const {
    return f_->user;
}
const std::map<std::string, SocketServer::TaskHandler>& SocketServer::tasks() const {
    return f_->tasks;
}
engine::WebSocket* SocketServer::currentWebSocket() const {
    // Borrowed: the channel lets go of the socket in EndConnection, so callers should not keep
    // this pointer.
    return f_->currentWebSocket.get();
}
bool SocketServer::isConnectionTimerActive() const {
    return f_->isConnectionTimerActive;
}
float SocketServer::timmerTime() const {
    return f_->timmerTime;
}
bool SocketServer::tryReconectAfterError() const {
    return f_->tryReconectAfterError;
}
std::int32_t SocketServer::pingNum() const {
    return f_->pingNum;
}
double SocketServer::pingingTime() const {
    return f_->pingingTime;
}
double SocketServer::lastServerMessageTime() const {
    return f_->lastServerMessageTime;
}
bool SocketServer::isLoadingOpen() const {
    return f_->isLoadingOpen;
}

}  // namespace vorn
