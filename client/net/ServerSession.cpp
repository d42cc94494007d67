/*
 * Signs the player in, keeps the current session's state and runs the start-up synchronisation. A
 * sign-in answer passes through SetLocalUserToken, which writes the token into a document named
 * after the user id. The id is then saved in PPrefs, and LocalLogin opens that document again from
 * the saved id. LocalLogin puts the user, token and documents in place before it sends unsent
 * progress, and OnStartSync spreads the answer over the user document, the global document and the
 * in-memory state. Everything shares one state object, so the two documents are available only
 * once LocalLogin has opened them.
 */
#include "client/net/ServerSession.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <string>
#include <utility>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/data/LocalStorage.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/net/ServerQuestions.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct ServerSessionState {
    std::string id;
    // Both pointers are null until LocalLogin opens the documents. ClearSession only drops them
    // and deletes nothing, so code that runs after a server answer has to test them again.
    LocalStorage* userStorage = nullptr;
    LocalStorage* globalStorage = nullptr;
    // OnStartSync writes the received user and scores records to the user document, not to these
    // two fields. Callers change them through the mutable references that user() and scores()
    // return.
    JSON user = JSON::Null();
    JSON scores = JSON::Null();
    // The daily bonus and the popup live in memory and are filled by OnStartSync. Of the two, only
    // the popup's "sponsorIntros" is also put into the global document.
    JSON dailyBonus = JSON::Null();
    JSON popup = JSON::Null();
    // Receives "sponsors" or "publicJourneys" once OnStartSync has put that catalogue into the
    // global document.
    std::function<void(std::string_view)> onCatalogStored;
    std::function<void()> onLoggedOut;
};
ServerSessionState state;

// Written after an accepted sign-in answer and read by savedLoginId, which is how a later
// LocalLogin finds the user without a new sign-in.
constexpr const char* kLastLoggedUserId = "last_logged_user_id";
constexpr std::size_t kMaxUserIdLength = 64;

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Turns an exception from LocalStorage::Get into a logged error and a null pointer, so callers
// have a single failure case to test.
LocalStorage* OpenStorage(const std::string& name, bool create) {
    try {
        return LocalStorage::Get(name, create);
    } catch (const std::exception& e) {
        engine::Log::Error("could not open the storage " + name + ": " + e.what());
        return nullptr;
    }
}

// A stored version number: the value when it is there and true, else 1.
std::int64_t StoredVersion(const JSON& value) {
    return value.AsBool() ? value.AsLong() : 1;
}

}  // namespace

// ----- State -----------------------------------------------------------------

const std::string& ServerSession::id() {
    return state.id;
}
void ServerSession::SetId(std::string id) {
    state.id = std::move(id);
}
LocalStorage* ServerSession::userStorage() {
    return state.userStorage;
}
void ServerSession::SetUserStorage(LocalStorage* storage) {
    state.userStorage = storage;
}
LocalStorage* ServerSession::globalStorage() {
    return state.globalStorage;
}
void ServerSession::SetGlobalStorage(LocalStorage* storage) {
    state.globalStorage = storage;
}
JSON& ServerSession::user() {
    return state.user;
}
JSON& ServerSession::scores() {
    return state.scores;
}
const JSON& ServerSession::dailyBonus() {
    return state.dailyBonus;
}
const JSON& ServerSession::popup() {
    return state.popup;
}
const std::function<void(std::string_view key)>& ServerSession::onCatalogStored() {
    return state.onCatalogStored;
}
void ServerSession::SetOnCatalogStored(std::function<void(std::string_view key)> stored) {
    state.onCatalogStored = std::move(stored);
}
const std::function<void()>& ServerSession::onLoggedOut() {
    return state.onLoggedOut;
}
void ServerSession::SetOnLoggedOut(std::function<void()> loggedOut) {
    state.onLoggedOut = std::move(loggedOut);
}

// ----- Sign-in -------------------------------------------------------------------

std::optional<std::string> ServerSession::savedLoginId() {
    const JSON saved = PPrefs::Get(kLastLoggedUserId);
    if (saved.IsNull()) return std::nullopt;
    return saved.Str();
}

// Decides whether an id may name a document. It must have 1 to 64 characters, so 64 pass and 65 do
// not, and hold only letters, digits, '-' and '_'. Dots and slashes are refused, which keeps an id
// from forming a path such as "../x".
bool ServerSession::IsValidUserId(std::string_view userId) {
    if (userId.empty() || userId.size() > kMaxUserIdLength) return false;
    const bool plain = std::all_of(userId.begin(), userId.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
    if (!plain) return false;
    // The app's own documents (compared without case: phone file systems
    // often ignore it).
    static constexpr std::array<const char*, 3> reserved = {"global", "pprefs", "questions"};
    // The whole name is compared: "Global" becomes "global" and is refused, while "global2" is
    // accepted.
    const std::string lower = Lower(userId);
    return std::none_of(reserved.begin(), reserved.end(),
                        [&](const char* name) { return lower == name; });
}

std::string ServerSession::DeviceId() {
    return PPrefs::Get("deviceID", "").Str();
}

JSON ServerSession::LoginFields(const std::string& email, const std::string& password) {
    return JSON::Rec({{"login", email}, {"password", password}, {"deviceId", DeviceId()}});
}

void ServerSession::ServerLogin(const JSON& loginInfo, SessionCallback cb) {
    SignInCall(Fn::login, loginInfo, std::move(cb));
}

void ServerSession::ServerLoginGoogle(const JSON& loginInfo, SessionCallback cb) {
    SignInCall(Fn::loginGoogle, loginInfo, std::move(cb));
}

void ServerSession::ServerLoginFace(const JSON& loginInfo, SessionCallback cb) {
    SignInCall(Fn::loginFacebook, loginInfo, std::move(cb));
}

void ServerSession::ServerLoginApple(const JSON& loginInfo, SessionCallback cb) {
    SignInCall(Fn::loginApple, loginInfo, std::move(cb));
}

// Shared path of the four sign-in kinds, which differ only in the server function. The callback is
// handed to LocalLogin and is called from there; an error or an unusable answer ends in a message
// without calling it.
void ServerSession::SignInCall(const char* function, const JSON& loginInfo, SessionCallback cb) {
    Global::LoadScreen(true);
    Server::Call(
        function, loginInfo,
        [cb = std::move(cb)](JSON resp) {
            // Checked before anything is remembered: the id names a file.
            if (!SetLocalUserToken(resp)) {
                Msg::Error(
                    JSON::Rec({{"error", "invalid sign-in answer"}, {"type", "UNPREDICTED"}}));
                return;
            }
            // The id is saved after the token and before LocalLogin, because LocalLogin takes the
            // id from PPrefs and opens the document without creating it.
            PPrefs::Set(kLastLoggedUserId, resp["id"]);
            LocalLogin(cb);
        },
        [](JSON error) { Msg::Error(error); });
}

// Gets a record from the provider's sign-in, adds the device id and passes it to the matching
// server login. A record that is not a map ends the attempt: the load screen is taken down and the
// callback is not called.
void ServerSession::SignInWith(SignInBridge::Provider provider, SessionCallback cb) {
    Global::LoadScreen(true);
    SignInBridge::Current().SignIn(provider, [provider, cb = std::move(cb)](JSON record) {
        if (!record.IsMap()) {
            Global::LoadScreen(false);
            return;
        }
        // A JSON value is a handle that can change shared content even when const, so the device
        // id is set on a clone and the bridge's own record stays as it was.
        const JSON info = record.Clone();
        info.Set("deviceId", DeviceId());
        switch (provider) {
            case SignInBridge::Provider::Google:
                ServerLoginGoogle(info, cb);
                return;
            case SignInBridge::Provider::Facebook:
                ServerLoginFace(info, cb);
                return;
            case SignInBridge::Provider::Apple:
                ServerLoginApple(info, cb);
                return;
        }
    });
}

void ServerSession::Register(const std::string& email, const std::string& name,
                             const std::string& password, const std::string& passwordConfirm,
                             bool agreeTerms, SessionCallback cb) {
    // Both checks come before the load screen and the server call, so a refused form leaves
    // neither behind. When both fail, only the password message appears.
    if (password != passwordConfirm) {
        Msg::Alert("Criar Conta", "Senhas diferem");
        return;
    }
    if (!agreeTerms) {
        Msg::Alert("Criar Conta",
                   "É necessário aceitar a política de privacidade e termos de uso para continuar");
        return;
    }
    Global::LoadScreen(true);
    Server::Call(
        Fn::register_,
        JSON::Rec({{"email", email},
                   {"name", name},
                   {"password", password},
                   {"agree_terms_conditions", 1},
                   {"deviceId", DeviceId()}}),
        [email, password, cb = std::move(cb)](JSON) {
            // The registration answer itself is not used. The session comes from an ordinary login
            // with the same email and password, so the callback follows the rules of SignInCall.
            ServerLogin(LoginFields(email, password), cb);
        },
        [](JSON error) { Msg::Error(error); });
}

void ServerSession::RecoverPassword(const std::string& email) {
    if (email.empty()) {
        Msg::Alert("Recuperação de Senha", "Preencha o campo e-mail");
        return;
    }
    Global::LoadScreen(true);
    Server::Call(
        Fn::recoverPassword, JSON::Rec({{"login", email}}),
        [](JSON) {
            Global::LoadScreen(false);
            Msg::Alert("Recuperação de Senha",
                       "Em breve, você receberá um e-mail enviado com sua nova senha.");
        },
        [](JSON error) { Msg::Error(error); });
}

// ----- Session ---------------------------------------------------------------------

bool ServerSession::SetLocalUserToken(const JSON& respLogin) {
    const std::string userId = respLogin["id"].Str();
    engine::Log::Info("SetLocalUserToken " + userId);
    const JSON token = respLogin["token"];
    if (!IsValidUserId(userId) || token.type() != JSONTYPE::SRT || token.Str().empty()) {
        engine::Log::Error("SetLocalUserToken: the answer has no usable id or token");
        return false;
    }
    // The document is created here on the user's first sign-in on this device; LocalLogin later
    // opens it with create off.
    LocalStorage* storage = OpenStorage(userId, true);
    if (!storage) return false;
    storage->data.Set("token", token);
    // An existing progress list is kept, so records not yet sent survive a new sign-in by the same
    // user.
    if (!storage->data["progress"].IsList()) storage->data.Set("progress", JSON::List());
    storage->TrySave("SetLocalUserToken");
    return true;
}

// The entries set to 1 ask for a part of the answer, while cards and questions carry the versions
// the device holds. With a stored questions version of 5 and no card version, LocalLogin sends
// questions 5 and cards 1.
JSON ServerSession::StartReturnInfos(std::int64_t cards, std::int64_t questions) {
    return JSON::Rec({{"user", 1},
                      {"dailyBonus", 1},
                      {"popup", 1},
                      {"cards", cards},
                      {"scores", 1},
                      {"categories", 1},
                      {"questions", questions},
                      {"sponsors", 1},
                      {"publicJourneys", 1}});
}

// Starts the session from the saved user id and then synchronises with the server. It returns
// before the answer arrives; the result reaches the callback through report, with false at once
// when the id or a document is unusable.
void ServerSession::LocalLogin(SessionCallback cb) {
    // Wraps the callback so that an empty one can be passed, and so that both answer handlers can
    // hold their own copy.
    auto report = [cb = std::move(cb)](bool ok) {
        if (cb) cb(ok);
    };
    const std::optional<std::string> saved = savedLoginId();
    if (!saved || !IsValidUserId(*saved)) {
        if (saved) engine::Log::Warning("LocalLogin: the saved user id is not a document name");
        report(false);
        return;
    }
    LocalStorage* storage = OpenStorage(*saved, false);
    if (!storage) {
        report(false);
        return;
    }
    state.userStorage = storage;
    // This handle shares the document's content, so the erasures below act on the document itself.
    const JSON data = storage->data;
    if (data["quizzes"].AsBool() || data["journeys"].AsBool()) {
        engine::Log::Warning("CLEARING quizzes and journeys!");
        data.dict()->erase("quizzes");
        data.dict()->erase("journeys");
        data.UpdateJson();
    }
    state.id = *saved;
    // The token is set before the userProgress call below, so that the call is made for this user
    // and not for an earlier one.
    Server::SetToken(data["token"].Str());
    state.globalStorage = OpenStorage(GLOBAL_STORAGE, true);
    if (!state.globalStorage) {
        report(false);
        return;
    }
    const JSON global = state.globalStorage->data;
    const std::int64_t questions = StoredVersion(global["questionsLastUpdate"]);
    const std::int64_t cards = StoredVersion(global["cardVersion"]);

    // Runs before ProgressList builds the request. The returned mark is captured by the success
    // handler, which removes sent records up to that call's mark even if newer ones were booked
    // meanwhile. Zero means there is nothing to remove.
    const std::int64_t lastSent = Server::PrepareProgressToSend(storage);
    Server::SetLastSentProgressDate(lastSent);
    if (lastSent > 0) {
        engine::Log::Info("Has progress to send, lastSentProgressDate:" + std::to_string(lastSent));
    }
    Server::Call(
        Fn::userProgress,
        JSON::Rec({{"progressList", Server::ProgressList(storage)},
                   {"returnInfos", StartReturnInfos(cards, questions)}}),
        [storage, lastSent, report](JSON resp) {
            OnStartSync(storage, lastSent, resp);
            report(true);
        },
        [storage, report](JSON error) {
            // Only a connection error can still count as a login. Other errors are shown and
            // report false, even when the device holds a user record.
            if (error["type"] == "CONNECTION") {
                // Offline on local data, when there is a user record to show.
                report(storage->data["user"].AsBool());
                return;
            }
            Msg::Error(error);
            report(false);
        },
        JSON::Rec({{"_deviceid", DeviceId()}}));
}

void ServerSession::OnStartSync(LocalStorage* storage, std::int64_t lastSent, const JSON& resp) {
    const std::string text = resp.ToString();
    engine::Log::Info("respStartLength: " + std::to_string(text.size()));
    engine::Log::Info("respStart: " + text);

    // Only what this call sent was accepted; records booked since stay.
    if (lastSent > 0) Server::RemoveSentProgress(storage, lastSent);
    // An answer without them (an unreadable body) must not wipe the records
    // an offline start relies on.
    for (const char* key : {"user", "scores"}) {
        if (resp[key].AsBool()) storage->data.Set(key, resp[key]);
    }
    // Saved before the global document is tested, so the user's part is kept even when that
    // document is gone.
    storage->TrySave("LocalLogin");

    // The answer comes later than the call, and ClearSession may have set this pointer to null in
    // between.
    LocalStorage* global = state.globalStorage;
    if (!global) return;
    const JSON g = global->data;
    for (const char* key : {"categories", "cards", "cardVersion"}) {
        // A key missing from the answer keeps its stored value: an answer with only "cards" and
        // "cardVersion" leaves "categories" unchanged.
        if (resp[key].AsBool()) g.Set(key, resp[key]);
    }
    const JSON priorities = resp["questionPriorities"];
    // Unlike the keys above, missing priorities clear the stored ones. This is done before the
    // version check, so the new groups are already in the document when a bank download starts.
    g.Set("questionPriorities", priorities.AsBool() ? priorities : JSON::Null());
    if (resp["questionsLastUpdate"].AsBool()) {
        ServerQuestions::CheckQuestionsLastUpdate(resp["questionsLastUpdate"]);
    }
    // The daily bonus is replaced at every synchronisation, whereas an answer without a popup
    // leaves the previous popup and its stored sponsor intros in place.
    state.dailyBonus = resp["dailyBonus"].Clone();
    if (resp["popup"].AsBool()) {
        state.popup = resp["popup"].Clone();
        const JSON intros = state.popup["sponsorIntros"];
        g.Set("sponsorIntros", intros.AsBool() ? intros : JSON::Null());
    }
    for (const char* key : {"sponsors", "publicJourneys"}) {
        if (!resp[key].AsBool()) continue;
        g.Set(key, resp[key]);
        // The handler is copied before the call, so it may replace itself through
        // SetOnCatalogStored while running. The key is already set in the document at this point,
        // but the save below has not happened yet.
        if (auto stored = state.onCatalogStored) stored(key);
    }
    global->TrySave("LocalLogin");
}

// Writes the user record to the document first, because UpdateLocalValues is meant to run on the
// new value. Without a user document nothing changes.
void ServerSession::SetUser(const JSON& val) {
    if (!state.userStorage) {
        engine::Log::Warning("SetUser without a user document");
        return;
    }
    state.userStorage->data.Set("user", val);
    Server::UpdateLocalValues();
}

// Returns the map held in the user document, creating it when missing or of another type. Without
// a user document the result is a detached empty map, and changes to it are kept nowhere.
JSON ServerSession::localInfo() {
    if (!state.userStorage) {
        engine::Log::Warning("localInfo without a user document");
        return JSON::Dict();
    }
    const JSON data = state.userStorage->data;
    JSON info = data["localInfo"];
    if (!info.IsMap()) {
        data.Set("localInfo", JSON::Dict());
        // Read back after the Set, so that the caller gets the value the document holds.
        info = data["localInfo"];
    }
    return info;
}

void ServerSession::localInfo(const JSON& value) {
    if (!state.userStorage) {
        engine::Log::Warning("localInfo without a user document");
        return;
    }
    // A value that is not a map is stored as an empty one, which keeps the entry a map for the
    // getter.
    state.userStorage->data.Set("localInfo", value.IsMap() ? value : JSON::Dict());
}

// Ends the session in memory only. The documents and the saved login id stay, so LocalLogin can
// start again from them, and both handlers stay registered for the next session.
void ServerSession::ClearSession() {
    state.id.clear();
    state.userStorage = nullptr;
    state.globalStorage = nullptr;
    state.user = JSON::Null();
    state.scores = JSON::Null();
    state.dailyBonus = JSON::Null();
    state.popup = JSON::Null();
}

void ServerSession::Reset() {
    ClearSession();
    state.onCatalogStored = nullptr;
    state.onLoggedOut = nullptr;
}

}  // namespace vorn
