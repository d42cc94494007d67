/*
 * Sends API calls one at a time and keeps the session around them: addresses, token, offline mode
 * and the queue. Call builds a POST and queues it, CheckNextRequest starts it when none is
 * running, and the answer goes to OnSuccess or OnFailure. These first carry out instructions the
 * server put in the answer, then run the caller's handler, then start the next request. Init has
 * to finish its address discovery before Call sends anything. A connection failure during a
 * session turns on offline mode, which TryReconnect or Logout ends.
 */
#include "client/net/Server.h"

#include <exception>
#include <map>
#include <stdexcept>
#include <utility>

#include "client/core/Global.h"
#include "client/core/GlobalLog.h"
#include "client/core/Msg.h"
#include "client/data/LocalStorage.h"
#include "client/data/PPrefs.h"
#include "client/net/Request.h"
#include "client/net/RequestGET.h"
#include "client/net/ServerFunctions.h"
#include "client/net/SocketServer.h"
#include "engine/platform/Device.h"
#include "engine/platform/Guard.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct ServerState {
    std::string serverRedirectURL;
    std::string serverURL;
    // Set as soon as the redirect address is asked, so discovery is tried once, even when it
    // fails.
    bool usedRedirectURL = false;
    // False until the discovery started by Init has ended, well or badly; Call refuses everything
    // meanwhile.
    bool canTrustURL = false;
    bool offlineMode = false;
    // Lets calls through while offlineMode is still set; otherwise the reconnect's own request
    // would be refused.
    bool tryingToReconnect = false;
    Server::Event onServerStateChange;
    // The progress store's synchronisation (Reset leaves it unset for tests).
    Server::SyncHook syncWithServer = Server::SyncWithServer;
    std::string token;
    // Waiting calls, oldest first; the one being sent is in runningRequest, not here.
    std::deque<std::shared_ptr<Request>> queuedRequests;
    std::shared_ptr<Request> runningRequest;
    // The number the next call gets, counted from 0.
    std::int32_t numRequests = 0;
    // Handlers by instruction name.
    std::map<std::string, Server::Callback, std::less<>> instructions;
    // Set by an instruction that consumes the answer.
    bool stopResponse = false;
    std::function<void()> sendLogs;
};
ServerState state;

// Call hands these objects straight to the error handler, past OnFailure, so a "CONNECTION" made
// here does not switch to offline mode.
JSON ErrorObject(std::string_view message, std::string_view type) {
    return JSON::Rec({{"error", message}, {"type", type}});
}

// Runs a handler given by a caller; what it throws is logged, so that the
// queue and the modes stay consistent whatever the handler does. The label
// is only built when something failed.
template <class Label, class F>
void Guarded(const Label& label, F&& f) {
    engine::Guarded([&] { return std::string(label()) + " failed"; }, std::forward<F>(f));
}

// Storage names come from the server: a name must stay a file of the data
// folder, so separators (and NUL) are refused.
bool IsPlainStorageName(const std::string& name) {
    // The length 3 is given because the set itself contains a NUL, which would otherwise end it
    // after two characters. "save1" passes; "a/b" and an empty name do not.
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// The storage names of an instruction's list, refusing the unsafe ones.
std::vector<std::string> StorageNames(const JSON& list, const char* instruction) {
    // `list` has to be a list, which both callers check first. A refused name is left out and the
    // others keep their order.
    std::vector<std::string> names;
    for (const JSON& item : *list.list()) {
        const std::string name = item.Str();
        if (!IsPlainStorageName(name)) {
            engine::Log::Warning(std::string(instruction) + ": refused the storage name " +
                                 item.ToString());
            continue;
        }
        names.push_back(name);
    }
    return names;
}

// A NULL node gives no value rather than an empty text, so callers can tell an absent option from
// one that is set.
std::optional<std::string> OptionalText(const JSON& params, const char* key) {
    const JSON value = params[key];
    if (value.IsNull()) return std::nullopt;
    return value.Str();
}

// The address is copied into the action, since the button is pressed after the instruction's own
// variables are gone. Without a link the action is empty.
Msg::Action OpenLink(const std::optional<std::string>& link) {
    if (!link) return {};
    return [url = *link] { engine::Device::OpenUrl(url); };
}

// ----- The instructions ------------------------------------------------------

void MessageInstruction(const JSON& params) {
    // Without "text" the params themselves are the message. With it, either "no" option asks for
    // two buttons: {"text": "A", "btNoText": "B"} becomes a Confirm, while {"text": "A",
    // "btYesLink": "L"} stays an Alert.
    const JSON text = params["text"];
    if (text.IsNull()) {
        Msg::Alert("", params.Str());
        return;
    }
    const auto yesText = OptionalText(params, "btYesText");
    const auto noText = OptionalText(params, "btNoText");
    const auto yesLink = OptionalText(params, "btYesLink");
    const auto noLink = OptionalText(params, "btNoLink");
    if (noText || noLink) {
        Msg::Confirm("", text.Str(), OpenLink(yesLink), OpenLink(noLink), yesText, noText);
    } else {
        Msg::Alert("", text.Str(), OpenLink(yesLink), yesText);
    }
}

// Raises stopResponse so that the handler of the call that brought this answer is not run for a
// session that has ended. The message comes after Logout, once the session state is cleared.
void LogoutInstruction(const JSON& params) {
    state.stopResponse = true;
    Server::Logout();
    if (params.IsMap() && !params["message"].IsNull()) MessageInstruction(params["message"]);
}

void SendLogsInstruction(const JSON& /*params*/) {
    // Runs a copy, so the uploader may replace or clear state.sendLogs while it is running.
    if (auto send = state.sendLogs) {
        send();
    } else {
        engine::Log::Warning("sendLogs instruction: no log uploader is set");
    }
}

// Anything but a list clears the whole storage, while a list clears just the names in it; an empty
// list therefore clears nothing.
void ClearLocalStorageInstruction(const JSON& params) {
    if (!params.IsList()) {
        LocalStorage::ClearAllStorage();
        return;
    }
    for (const std::string& name : StorageNames(params, "clearLocalStorage")) {
        // Guarded one by one, so a storage that fails does not keep the following ones from being
        // cleared.
        Guarded([&] { return "clearLocalStorage " + name; },
                [&] {
                    if (LocalStorage* storage = LocalStorage::Get(name, false)) storage->Clear();
                });
    }
}

// Unlike clearLocalStorage, params that are not a list do nothing here. The storage returned by
// Get is not used; the call is made for its effect alone.
void GetLocalStorageInstruction(const JSON& params) {
    if (!params.IsList()) return;
    for (const std::string& name : StorageNames(params, "getLocalStorage")) {
        Guarded([&] { return "getLocalStorage " + name; }, [&] { LocalStorage::Get(name, false); });
    }
}

}  // namespace

// ----- State -------------------------------------------------------------------

const std::string& Server::serverRedirectURL() {
    return state.serverRedirectURL;
}
void Server::SetServerRedirectURL(std::string url) {
    state.serverRedirectURL = std::move(url);
}
const std::string& Server::serverURL() {
    return state.serverURL;
}
void Server::SetServerURL(std::string url) {
    state.serverURL = std::move(url);
}
bool Server::usedRedirectURL() {
    return state.usedRedirectURL;
}
void Server::SetUsedRedirectURL(bool used) {
    state.usedRedirectURL = used;
}
bool Server::canTrustURL() {
    return state.canTrustURL;
}
void Server::SetCanTrustURL(bool trusted) {
    state.canTrustURL = trusted;
}
bool Server::offlineMode() {
    return state.offlineMode;
}
bool Server::tryingToReconnect() {
    return state.tryingToReconnect;
}
Server::Event& Server::onServerStateChange() {
    return state.onServerStateChange;
}
// An empty hook is allowed: TryReconnect then makes a userProgress call of its own.
void Server::SetSyncWithServer(SyncHook sync) {
    state.syncWithServer = std::move(sync);
}
const std::string& Server::token() {
    return state.token;
}
void Server::SetToken(std::string token) {
    state.token = std::move(token);
}
const std::deque<std::shared_ptr<Request>>& Server::queuedRequests() {
    return state.queuedRequests;
}
const std::shared_ptr<Request>& Server::runningRequest() {
    return state.runningRequest;
}
// Neither starts the new request nor ends the old one; a result that still arrives for the old one
// is dropped by IsRunning.
void Server::SetRunningRequest(std::shared_ptr<Request> request) {
    state.runningRequest = std::move(request);
}
std::int32_t Server::numRequests() {
    return state.numRequests;
}
void Server::SetSendLogs(std::function<void()> send) {
    state.sendLogs = std::move(send);
}

// ----- Event -------------------------------------------------------------------

Server::Event::Handle Server::Event::Subscribe(std::function<void()> handler) {
    const Handle handle = next_++;
    // Held by shared_ptr so that Raise's snapshot shares the function instead of copying it, and a
    // handler that unsubscribes itself is not destroyed while it runs.
    handlers_.emplace_back(handle, std::make_shared<std::function<void()>>(std::move(handler)));
    return handle;
}

bool Server::Event::Unsubscribe(Handle handle) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if (it->first == handle) {
            // erase invalidates the iterator, so the loop has to be left at once. An unknown
            // handle falls through to false.
            handlers_.erase(it);
            return true;
        }
    }
    return false;
}

void Server::Event::Raise() {
    // A snapshot, re-checked before each call: a handler unsubscribed by an
    // earlier one does not run, one subscribed meanwhile waits for next time.
    const auto snapshot = handlers_;
    for (const auto& subscription : snapshot) {
        const Handle handle = subscription.first;
        const auto& handler = subscription.second;
        bool subscribed = false;
        // Searches the live list, not the snapshot, because earlier handlers in this round may
        // have changed it.
        for (const auto& entry : handlers_) subscribed = subscribed || entry.first == handle;
        if (!subscribed || !*handler) continue;
        Guarded([] { return "onServerStateChange handler"; }, [&] { (*handler)(); });
    }
}

// ----- Addresses and server discovery ------------------------------------------

void Server::Init(std::function<void()> cb) {
    ServerCatalog::Install();
    // Closes the gate before discovery starts. The instruction table is also filled before then,
    // so it is ready for the first answer that carries instructions.
    state.canTrustURL = false;
    GenerateDeviceId();
    SetInstructions();
    engine::Log::Info("Server Init with serverURL=" + state.serverURL);
    TryGetNewServerURL([cb = std::move(cb)](bool /*changed*/) {
        // Opened whether or not the address changed: after a failed discovery the calls go to the
        // serverURL already set. It comes before `cb`, so that `cb` can make calls itself.
        state.canTrustURL = true;
        if (cb) cb();
    });
}

// `cb` gets true only when a new API address was taken over. It may run before this method
// returns, namely when discovery was already used.
void Server::TryGetNewServerURL(std::function<void(bool)> cb) {
    engine::Log::Warning("TryGetNewServerURL serverRedirectURL=" + state.serverRedirectURL +
                         " usedRedirectURL=" + GlobalLog::TrueFalse(state.usedRedirectURL));
    auto report = [cb = std::move(cb)](bool changed) {
        if (cb) cb(changed);
    };
    if (state.usedRedirectURL) {
        report(false);
        return;
    }
    // Set before sending, so a second call made while the first is under way reports false instead
    // of asking again.
    state.usedRedirectURL = true;
    RequestGET::SendGET(
        state.serverRedirectURL,
        [report](JSON resp) {
            engine::Log::Info("TryGetNewServerURL resp : " + resp.ToString());
            // An answer without an API address would leave every call without a
            // server: keep the addresses in use instead.
            const JSON url = resp["serverURL"];
            if (!resp.IsMap() || url.type() != JSONTYPE::SRT || url.Str().empty()) {
                engine::Log::Warning("TryGetNewServerURL ERROR : no serverURL in the answer");
                report(false);
                return;
            }
            state.serverURL = url.Str();
            PPrefs::Set("serverURL", state.serverURL);
            // The socket address is optional: without a usable one the earlier address stays, and
            // the result is still true because the API address changed.
            const JSON socket = resp["socketURI"];
            if (socket.type() == JSONTYPE::SRT && !socket.Str().empty()) {
                SocketServer::SetUri(socket.Str());
                PPrefs::Set("socketURI", SocketServer::uri());
            }
            report(true);
        },
        [report](JSON error) {
            engine::Log::Warning("TryGetNewServerURL ERROR : " + error.ToString());
            report(false);
        });
}

// ----- Offline mode ------------------------------------------------------------

void Server::SetOfflineMode(bool m) {
    // Without a token there is no session whose mode could change, so a failed call before login
    // leaves the mode alone. An unchanged mode returns too, so subscribers hear of real changes
    // only.
    if (state.token.empty() || state.offlineMode == m) return;
    state.offlineMode = m;
    // After the flag is set, so that a handler reading offlineMode sees the new mode.
    state.onServerStateChange.Raise();
    engine::Log::Info(std::string("SetOfflineMode :") + GlobalLog::TrueFalse(m));
    if (SocketServer* channel = SocketServer::mainC()) {
        if (m) {
            channel->Disconnect();
        } else {
            channel->Connect();
        }
    }
}

// Tries to leave offline mode by sending the progress, or a plain userProgress call when no hook
// is set. offlineMode stays on until `done(true)`, so a failed attempt leaves everything as it was
// and can be repeated.
void Server::TryReconnect() {
    if (!state.offlineMode) return;
    if (state.tryingToReconnect) {
        // A second tap while the first reconnect runs would only send the
        // progress twice.
        engine::Log::Warning("TryReconnect: a reconnect is already running");
        return;
    }
    engine::Log::Info("TryReconnect");
    state.tryingToReconnect = true;
    Global::LoadScreen(true);

    // Shared, because `done` is copied into several handlers: a plain bool would be copied with
    // it, and each copy could then report once.
    auto reported = std::make_shared<bool>(false);
    auto done = [reported](bool ok) {
        if (*reported) return;
        *reported = true;
        // Cleared for success and failure alike; left set, it would block later attempts and let
        // ordinary calls through while offline.
        state.tryingToReconnect = false;
        if (!ok) {
            Msg::Alert("Falha de conexão", "Não foi possivel estabelecer conexão com o servidor!");
            return;
        }
        Msg::Alert("", "Reconectado com sucesso!");
        SetOfflineMode(false);
    };
    const JSON returnInfos = JSON::Rec({{"user", 1}, {"scores", 1}});
    if (auto sync = state.syncWithServer) {
        // The hook has to call `done` in the end, since until then every further TryReconnect is
        // turned away.
        sync(returnInfos, done);
        return;
    }
    // The progress list is empty, so this call serves to find out whether the server answers. It
    // passes Call's offline check because tryingToReconnect is set above.
    Call(
        Fn::userProgress, JSON::Rec({{"progressList", JSON::List()}, {"returnInfos", returnInfos}}),
        [done](JSON) { done(true); },
        [done](JSON error) {
            engine::Log::Warning("Error while trying to reconnect :" + error.ToString());
            done(false);
        },
        JSON::Rec({{"_deviceid", PPrefs::Get("deviceID", "").Str()}}));
}

// Meant as a guard at the start of an action: true means that the alert has been shown and the
// caller should stop, as Promotion::ShowPromotion does.
bool Server::CheckOffline(std::optional<std::string> custonMessage) {
    if (!state.offlineMode) return false;
    Msg::Alert("", custonMessage.value_or(OFFLINE_MESSAGE));
    return true;
}

// ----- Session -------------------------------------------------------------------

void Server::GenerateDeviceId() {
    // Asked from the device only while none is stored, so an id once stored stays in use.
    if (PPrefs::Get("deviceID", "").Str().empty()) {
        PPrefs::Set("deviceID", engine::Device::GetDeviceId());
    }
    engine::Log::Info("DEVICEID: " + PPrefs::Get("deviceID", "").Str());
}

void Server::Logout(std::function<void()> cb) {
    engine::Log::Info("Logout");
    if (SocketServer* channel = SocketServer::mainC()) channel->Disconnect();
    // The token, id and storage are cleared before the event is raised, so its handlers find the
    // session already gone.
    state.token.clear();
    SetId("");
    SetUserStorage(nullptr);
    // Directly: the event below tells the screens once for both changes.
    state.offlineMode = false;
    PPrefs::Set("last_logged_user_id", JSON::Null());
    state.onServerStateChange.Raise();
    // A caller that passes `cb` takes over from here: the overlay and the login screen are then
    // left to it.
    if (cb) {
        cb();
    } else {
        Global::LoadScreen(false);
        if (auto openLogin = onLoggedOut()) openLogin();
    }
}

// ----- API calls -------------------------------------------------------------------

void Server::Call(std::string_view function, const JSON& fieldsO, Callback call, Callback callError,
                  const JSON& extraHeaders) {
    // Copied because the view may no longer be valid when the answer arrives, and the handlers
    // below still need the name.
    const std::string name(function);
    engine::Log::Info("Call APP " + name);
    // Checked before the default error handler is put in, so a refused call without a handler of
    // its own is logged and shows no message.
    if (!state.canTrustURL) {
        engine::Log::Warning("Call APP WITHOUT TRUST " + name);
        if (callError) {
            Guarded([&] { return "Server.Call " + name + " error handler"; },
                    [&] { callError(ErrorObject(UNTRUSTED_MESSAGE, "CONNECTION")); });
        }
        return;
    }
    if (!callError) callError = [](JSON error) { Msg::Error(error); };
    // The offline refusal does not reach the queue; only the calls of a running reconnect get past
    // it.
    if (state.offlineMode && !state.tryingToReconnect) {
        Guarded([&] { return "Server.Call " + name + " error handler"; },
                [&] { callError(ErrorObject(OFFLINE_MESSAGE, "OFFLINEMODE")); });
        return;
    }

    const std::string version = engine::Device::GetAppVersion();
    // The token is read when the call is queued, not when it is sent, so a waiting request keeps
    // the token it was made with.
    JSON headers = state.token.empty()
                       ? JSON::Rec({{"_version", version}})
                       : JSON::Rec({{"_version", version}, {"_token", state.token}});
    if (extraHeaders.IsMap()) {
        for (const auto& [key, value] : *extraHeaders.dict()) headers.Set(key, value);
    }
    // The function name is the single key of the body: function "f" with fields {"a": 1} is sent
    // as {"f": {"a": 1}}.
    const JSON body = JSON::Rec({{name, fieldsO}});

    // Created without handlers, because they need the request's address, which is known only
    // afterwards.
    auto request =
        std::make_shared<Request>(state.serverURL + Route::app, body, nullptr, nullptr, headers);
    request->requestNum = state.numRequests++;
    // The handlers live inside the request, so the pointer they keep is only
    // compared while the request is alive, never used to reach it.
    const Request* self = request.get();
    // `callError` is copied here and moved only into the second handler, since a successful answer
    // needs it too when one of its instructions fails.
    request->call = [self, name, call = std::move(call), callError](const std::string& text) {
        OnSuccess(self, name, text, call, callError);
    };
    request->callError = [self, name, callError = std::move(callError)](JSON error) {
        OnFailure(self, name, std::move(error), callError);
    };
    // `self` was taken before this move, which leaves `request` empty.
    state.queuedRequests.push_back(std::move(request));
    CheckNextRequest();
}

// Keeps at most one request under way. With A, B and C called in a row, A is sent at once while B
// and C wait; the end of A starts B.
void Server::CheckNextRequest() {
    if (state.runningRequest || state.queuedRequests.empty()) return;
    // Made the running one before Send, so that its result is accepted by IsRunning however early
    // it comes. The move leaves an empty pointer at the front, which pop_front then removes.
    state.runningRequest = std::move(state.queuedRequests.front());
    state.queuedRequests.pop_front();
    state.runningRequest->Send(REQUEST_TIMEOUT);
}

// A number that does not match leaves the running request in place; the queue is checked either
// way.
void Server::EndCurrentRequest(std::int32_t requestNum) {
    if (state.runningRequest && state.runningRequest->requestNum == requestNum)
        state.runningRequest = nullptr;
    CheckNextRequest();
}

// Tells whether a result still belongs to the queue. After a Reset or a replaced running request
// it does not, and then neither handler of the call runs. `request` has to be alive, as its number
// is logged.
bool Server::IsRunning(const Request* request) {
    if (state.runningRequest.get() == request) return true;
    engine::Log::Warning("Server: dropped the result of call #" +
                         std::to_string(request->requestNum) + ", which is not running");
    return false;
}

// Compares the pointer and not just the number: numbers start again at 0 after Reset, so an old
// request could otherwise end a new one that has the same number.
void Server::EndIfRunning(const Request* request) {
    // A handler may have reset the queue; then there is nothing of ours to end.
    if (state.runningRequest.get() == request) EndCurrentRequest(request->requestNum);
}

// True means that the caller's handler must not get the answer any more, either because an
// instruction consumed it or because a failure has already been reported to `callError`.
bool Server::RunInstructions(const std::string& function, const JSON& list,
                             const Callback& callError) {
    try {
        return ProcessInstructions(list);
    } catch (const std::exception& e) {
        // The caller may be waiting behind the loading overlay: it hears of
        // the failure instead of waiting for ever.
        engine::Log::Error("Server.Call " + function + " failed: " + e.what());
        if (callError) {
            Guarded([&] { return "Server.Call " + function + " error handler"; },
                    [&] { callError(ErrorObject(e.what(), "UNPREDICTED")); });
        }
        return true;
    }
}

void Server::OnSuccess(const Request* request, const std::string& function, const std::string& text,
                       const Callback& call, const Callback& callError) {
    if (!IsRunning(request)) return;
    // The `return` inside leaves just this function object, so the request is still ended below,
    // also when a handler throws.
    Guarded([&] { return "Server.Call " + function; },
            [&] {
                JSON payload = JSON::Parse(text);
                // An answer with instructions is an envelope: for {"instructions": [...],
                // "original": {"a": 1}} the instructions run first and the handler then gets {"a":
                // 1}. Any other answer is handed over as it is.
                if (payload.IsMap() && payload["instructions"].AsBool()) {
                    if (RunInstructions(function, payload["instructions"], callError)) return;
                    payload = payload["original"];
                }
                if (call) call(payload);
            });
    // After the handler, so a call made inside it is queued behind the running one and started
    // here at the earliest.
    EndIfRunning(request);
}

// Takes `error` by value because an envelope is replaced by its "original" before the handler sees
// it.
void Server::OnFailure(const Request* request, const std::string& function, JSON error,
                       const Callback& callError) {
    if (!IsRunning(request)) return;
    Guarded([&] { return "Server.Call " + function; },
            [&] {
                if (error.IsMap()) {
                    // Errors of another type, such as those the server itself reports, leave the
                    // mode alone. The switch comes before the handler, which therefore already
                    // finds offlineMode set if there is a session.
                    if (error["type"] == "CONNECTION") {
                        engine::Log::Warning("fail to connect = MODE OFFLINE!");
                        SetOfflineMode(true);
                    }
                    if (error["instructions"].AsBool()) {
                        if (RunInstructions(function, error["instructions"], callError)) return;
                        error = error["original"];
                    }
                }
                if (callError) callError(error);
            });
    EndIfRunning(request);
}

// ----- Server instructions -------------------------------------------------------

void Server::SetInstructions() {
    // emplace keeps an entry that already exists, so a repeated Init needs the empty table to get
    // the standard handlers back.
    state.instructions.clear();
    state.instructions.emplace("message", MessageInstruction);
    state.instructions.emplace("logout", LogoutInstruction);
    state.instructions.emplace("sendLogs", SendLogsInstruction);
    state.instructions.emplace("clearLocalStorage", ClearLocalStorageInstruction);
    state.instructions.emplace("getLocalStorage", GetLocalStorageInstruction);
}

// Runs the instructions in list order and returns whether one of them consumed the answer. An
// unknown name throws: the instructions before it have taken effect, those after it do not run.
bool Server::ProcessInstructions(const JSON& instL) {
    // Cleared for each answer, so that a logout in an earlier one does not swallow this one.
    state.stopResponse = false;
    // A copy of the handles: an instruction may change what the answer holds.
    const JSONList list = instL.As<JSONList>();
    for (const JSON& instruction : list) {
        engine::Log::Info("ProcessInstructions " + instruction.ToString());
        // An entry without an "instruction" key is passed over and does not stop the list.
        if (!instruction.IsMap() || !instruction.HasKey("instruction")) continue;
        const std::string name = instruction["instruction"].Str();
        const auto found = state.instructions.find(name);
        if (found == state.instructions.end()) {
            throw std::runtime_error("no handler for the server instruction \"" + name + "\"");
        }
        // A copy: the handler may change the table.
        const Callback handler = found->second;
        handler(instruction["params"]);
    }
    // Read only after the whole list, so instructions that follow a logout are still carried out.
    return state.stopResponse;
}

// ----- Start state ---------------------------------------------------------------

void Server::Reset() {
    state.serverRedirectURL.clear();
    state.serverURL.clear();
    state.usedRedirectURL = false;
    state.canTrustURL = false;
    state.offlineMode = false;
    state.tryingToReconnect = false;
    state.onServerStateChange.Clear();
    // Empty here, although a fresh state starts with SyncWithServer; set the hook again if
    // TryReconnect is to send the progress after a Reset.
    state.syncWithServer = nullptr;
    state.token.clear();
    state.queuedRequests.clear();
    // Lets go of the request without cancelling it: its exchange keeps it alive, and IsRunning
    // drops the result when it comes.
    state.runningRequest = nullptr;
    state.numRequests = 0;
    state.instructions.clear();
    state.stopResponse = false;
    state.sendLogs = nullptr;
    ServerQuestions::Reset();
    ServerSession::Reset();
    ServerProgress::Reset();
    ServerCatalog::Reset();
}

}  // namespace vorn
