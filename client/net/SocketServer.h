#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/data/JSON.h"

namespace engine {
class WebSocket;
}

namespace vorn {

// Where a channel stands.
enum class SocketStatus : std::int32_t {
    OFF = 0,          // no socket
    CONNECTING = 1,   // socket opening
    TRYINGLOGIN = 2,  // socket open, "SetUser" sent
    CONNECTED = 3,    // signed in
};

// "OFF", "CONNECTING", ... for log lines.
const char* SocketStatusName(SocketStatus status);

// One real-time channel to the game server: a WebSocket over which both
// sides exchange tasks, JSON objects whose keys are task names and whose
// values are their payloads. The app has one, "MainC" (mainC()), built by
// Init() at start-up. It signs in with the session token as soon as the
// socket opens, probes a silent server with its own "Ping", shows the
// "SocketLoadingScreen" overlay when the answer is late while the user is in
// a room, and reconnects by itself: once 0.1 s after a failure, then every
// 5 s while it should stay connected (Connect until Disconnect).
//
// Everything runs on the main thread: socket events come from
// engine::WebSocket::Update, the watchdog from SocketUpdate (every frame),
// the timers from Global::Wait. Tasks sent while the channel is not open are
// dropped without a word; the rooms guard their sends with their own states.
class SocketServer : public std::enable_shared_from_this<SocketServer> {
  public:
    using TaskHandler = std::function<void(JSON)>;

    static constexpr const char* MAIN_CHANNEL = "MainC";
    static constexpr const char* LOADING_SCREEN = "SocketLoadingScreen";
    // Seconds of server silence before a ping.
    static constexpr float TIME_TO_TRY_PING = 4.0f;
    // Seconds to wait for the answer to a ping before dropping the channel.
    static constexpr float MAX_TIME_AWAIT_SOCKET = 3.5f;
    // Seconds a ping may wait before the overlay shows (in a room only).
    static constexpr float TIME_TO_SHOW_LOADING = 0.35f;
    // The one quick reconnection after a failure, and the timer's period.
    static constexpr float QUICK_RETRY_TIME = 0.1f;
    static constexpr float RECONNECTION_TIME = 5.f;

    // ---- The channels

    // Builds "MainC" (once; a second call keeps the first) and keeps it in
    // instances() and mainC().
    static void Init();
    // The main channel; null before Init().
    static SocketServer* mainC();
    // Every channel by name.
    static const std::map<std::string, std::shared_ptr<SocketServer>>& instances();
    // The game server's WebSocket address: set at start-up from the settings
    // and replaced by the server discovery's "socketURI".
    static const std::string& uri();
    static void SetUri(std::string uri);

    // What the channel asks of the online room, which sits above it: told
    // when "MainC" is signed in and when it drops, and asked whether the user
    // is in a room (then a late answer shows the overlay). Unset links do
    // nothing and read as "not in a room".
    struct OnlineRoomLink {
        std::function<void()> connected;
        std::function<void()> disconnected;
        std::function<bool()> inRoom;
    };
    static void LinkOnlineRoom(OnlineRoomLink link);

    // ---- One channel

    // Made with std::make_shared (Init does): its timers and socket events
    // hold it weakly.
    explicit SocketServer(std::string name);
    ~SocketServer();
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    // The handler of `task`; a second registration replaces the first.
    void On(const std::string& task, TaskHandler cb);
    // Starts a connection attempt, unless offline, quitting or not OFF.
    void Connect();
    // Stops for good until the next Connect: no more reconnections; the
    // socket closes and its close event ends the connection.
    void Disconnect();
    // Drops the current connection (errors, closures, time-outs); one quick
    // reconnection follows when allowed.
    void EndConnection();
    // Sends one task, {"<task>": obj}, while the socket is open (TRYINGLOGIN
    // or CONNECTED); dropped otherwise.
    void Send(const std::string& task, const JSON& obj = JSON::Null());
    // The watchdog, once per frame: a ping after 4 s of silence, the overlay
    // after 0.35 s more (in a room), the end of the connection after 3.5 s.
    void SocketUpdate();

    // ---- State, read-only
    const std::string& socketName() const;
    bool initiate() const;
    bool tryReconnect() const;
    SocketStatus connectionStatus() const;
    // The payload of the last "UserInfo"; null once the connection ended.
    const JSON& user() const;
    const std::map<std::string, TaskHandler>& tasks() const;
    // The socket of the current attempt, or null.
    engine::WebSocket* currentWebSocket() const;
    bool isConnectionTimerActive() const;
    float timmerTime() const;
    bool tryReconectAfterError() const;
    std::int32_t pingNum() const;
    // Engine unscaled seconds; pingingTime is 0 while no ping waits.
    double pingingTime() const;
    double lastServerMessageTime() const;
    // The channel's overlay, as the channel last asked for it.
    bool isLoadingOpen() const;

    // Back to the start state (tests): no channels, no address, no link.
    static void Reset();

  private:
    struct Fields;
    std::unique_ptr<Fields> f_;

    void StartConnectionTimer();
    void ConnectionTimerTick();
    void SetLoading(bool open);
    void OnSocketOpened(engine::WebSocket* socket);
    void OnSocketMessage(engine::WebSocket* socket, const std::string& text);
    void OnSocketEnded(engine::WebSocket* socket, const std::string& log, bool warning);
    void OnUserInfo(const JSON& payload);
    void OnLogout(const JSON& payload);
    void OnServerError(const JSON& payload);
    bool IsCurrent(engine::WebSocket* socket, const char* event) const;
    std::string Tag() const;
};

}  // namespace vorn
