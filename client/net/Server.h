#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/data/JSON.h"
#include "client/net/ServerCatalog.h"
#include "client/net/ServerProgress.h"
#include "client/net/ServerQuestions.h"
#include "client/net/ServerSession.h"

namespace vorn {

class Request;

// The client's only way to the game server's HTTP API. Every function call is
// wrapped in one envelope ({"<function>": fields}), queued and sent strictly
// one at a time, in the order made. The class also finds the server at
// start-up through a redirect file, runs the instructions the server may
// attach to any answer, and keeps the offline mode: when the server cannot be
// reached, a signed-in user keeps playing on local data and calls are refused
// at once until a reconnect succeeds.
//
// Main thread only. Every handler runs from the engine's HTTP client update,
// and the next call starts only after the current call's handler returned.
class Server : public ServerQuestions,
               public ServerSession,
               public ServerProgress,
               public ServerCatalog {
  public:
    // A success handler gets the payload; an error handler the error object
    // {"error": message, "type": kind}.
    using Callback = std::function<void(JSON)>;

    // An event without arguments. Handlers run in subscription order; one
    // may subscribe or unsubscribe (itself included) while the event runs.
    class Event {
      public:
        using Handle = std::uint64_t;
        // Never 0.
        Handle Subscribe(std::function<void()> handler);
        // False when the handle is not (or no longer) subscribed.
        bool Unsubscribe(Handle handle);
        // A handler that throws is logged; the others still run.
        void Raise();
        std::size_t Count() const { return handlers_.size(); }
        void Clear() { handlers_.clear(); }

      private:
        std::vector<std::pair<Handle, std::shared_ptr<std::function<void()>>>> handlers_;
        Handle next_ = 1;
    };

    // Seconds an API call and the redirect file may take.
    static constexpr double REQUEST_TIMEOUT = 10;
    static constexpr const char* UNTRUSTED_MESSAGE =
        "O servidor se encontra inacessível no momento";
    static constexpr const char* OFFLINE_MESSAGE =
        "Não é possivel acessar esse recurso no modo offline!";

    // ----- Addresses and server discovery ---------------------------------

    // Address of the redirect file, read once per process at start-up.
    static const std::string& serverRedirectURL();
    static void SetServerRedirectURL(std::string url);
    // Base address of the HTTP API; calls go to serverURL + "/app".
    static const std::string& serverURL();
    static void SetServerURL(std::string url);
    // The redirect file has been requested in this process.
    static bool usedRedirectURL();
    static void SetUsedRedirectURL(bool used);
    // The address check has ended; calls are refused before that.
    static bool canTrustURL();
    static void SetCanTrustURL(bool trusted);

    // The start-up address check: makes sure of the device id, fills the
    // instructions, reads the redirect file, then trusts the address in use
    // (learnt, stored or default) and runs `cb`.
    static void Init(std::function<void()> cb);
    // Reads the redirect file once per process; cb(true) when new addresses
    // were taken (and stored in the preferences), cb(false) otherwise.
    static void TryGetNewServerURL(std::function<void(bool)> cb);

    // ----- Offline mode ---------------------------------------------------

    static bool offlineMode();
    // A reconnect is in progress: calls pass the offline gate.
    static bool tryingToReconnect();
    // Raised when offline mode changes, at log-out and once a session starts.
    static Event& onServerStateChange();
    // The progress synchronisation a reconnect runs: given the records wanted
    // back, it calls its callback once with whether the server accepted the
    // progress. The progress store's is the default; without one (after
    // Reset) a reconnect sends a plain "userProgress" call with those records
    // and no local progress.
    using SyncHook = std::function<void(JSON returnInfos, std::function<void(bool ok)> cbSync)>;
    static void SetSyncWithServer(SyncHook sync);

    // Does nothing without a session token or when the mode is already `m`.
    static void SetOfflineMode(bool m);
    // Tries to leave offline mode by synchronising with the server.
    static void TryReconnect();
    // For screens guarding an online feature: when offline, tells the user
    // (custonMessage, or the standard text) and returns true.
    static bool CheckOffline(std::optional<std::string> custonMessage = std::nullopt);

    // ----- Session ---------------------------------------------------------

    // The session token, sent as "_token" with every call while not empty.
    static const std::string& token();
    static void SetToken(std::string token);

    // Makes sure the preference "deviceID" holds the device's id.
    static void GenerateDeviceId();
    // Ends the session: the channel goes down, the token, the user id and the
    // user's document are dropped (the documents stay on the device), offline
    // mode ends (without the event), the saved log-in is forgotten, then the
    // server-state event is raised and `cb` runs; without `cb` the loading
    // overlay closes and the log-in screen opens (onLoggedOut).
    static void Logout(std::function<void()> cb = {});

    // ----- API calls ---------------------------------------------------------

    // Calls waiting to be sent, oldest first, and the call in flight.
    static const std::deque<std::shared_ptr<Request>>& queuedRequests();
    static const std::shared_ptr<Request>& runningRequest();
    // Puts `request` in flight without sending it, so that the calls made
    // after it wait until EndCurrentRequest(request->requestNum) (tests).
    static void SetRunningRequest(std::shared_ptr<Request> request);
    // The number given to the next call.
    static std::int32_t numRequests();

    // Queues one call of `function` with the fields `fieldsO` (null sends
    // null). `call` gets the payload, `callError` the error object; without
    // `callError` the error is shown with Msg::Error. `extraHeaders` (a map)
    // adds request headers, replacing same-named ones.
    static void Call(std::string_view function, const JSON& fieldsO = JSON::Null(),
                     Callback call = {}, Callback callError = {},
                     const JSON& extraHeaders = JSON::Null());
    // Starts the oldest queued call when none is running.
    static void CheckNextRequest();
    // Ends the running call when it has that number, then starts the next.
    static void EndCurrentRequest(std::int32_t requestNum);

    // ----- Server instructions -----------------------------------------------

    // Sends the log now; the logger sets it.
    static void SetSendLogs(std::function<void()> send);

    // Fills the handlers by instruction name (each given the instruction's
    // "params") with "message", "logout", "sendLogs", "clearLocalStorage" and
    // "getLocalStorage".
    static void SetInstructions();
    // Runs a list of instructions in order; returns whether one of them
    // consumed the answer (as "logout" does). Throws
    // std::runtime_error at an instruction whose name has no handler (the
    // ones after it do not run).
    static bool ProcessInstructions(const JSON& instL);

    // ----- Start state ---------------------------------------------------------

    // Back to the start state (tests): nothing queued or trusted, no session,
    // no addresses, no hooks, no subscribers. A call still in flight is
    // dropped when it ends.
    static void Reset();

  private:
    static bool IsRunning(const Request* request);
    static void OnSuccess(const Request* request, const std::string& function,
                          const std::string& text, const Callback& call, const Callback& callError);
    // An answer's instructions: true when they consumed the answer. One without
    // a handler is logged, and the call's error handler gets an "UNPREDICTED"
    // error object (true then too).
    static bool RunInstructions(const std::string& function, const JSON& list,
                                const Callback& callError);
    static void OnFailure(const Request* request, const std::string& function, JSON error,
                          const Callback& callError);
    static void EndIfRunning(const Request* request);
};

}  // namespace vorn
