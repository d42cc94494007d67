#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/core/SignInBridge.h"
#include "client/data/JSON.h"

namespace vorn {

class LocalStorage;

// The session of the signed-in user: sign-in (e-mail and password, Google,
// Facebook, Apple), registration, password recovery, and the session
// restore that brings a returning user back from local storage, with or
// without network, and synchronises with the server in the same call.
//
// The user's document (named by the user id) keeps "token", "user",
// "scores", "progress" and "localInfo"; the "global" document keeps what
// every user of the device shares (catalog, question bank version and
// priorities). Both stay on the device at log-out.
//
// A base of Server: reach these as Server::user(), Server::LocalLogin and so
// on. Main thread only. The session token and passwords never reach the log.
class ServerSession {
  public:
    using SessionCallback = std::function<void(bool ok)>;

    // The signed-in user's id; empty when signed out.
    static const std::string& id();
    static void SetId(std::string id);
    // The signed-in user's document; nullptr when signed out.
    static LocalStorage* userStorage();
    static void SetUserStorage(LocalStorage* storage);
    // The document "global", shared by every user of the device.
    static LocalStorage* globalStorage();
    static void SetGlobalStorage(LocalStorage* storage);
    // Working copies of the user and scores records with the unsent local
    // progress applied (rebuilt by UpdateLocalValues).
    static JSON& user();
    static JSON& scores();
    // From the last start-up synchronisation.
    static const JSON& dailyBonus();
    static const JSON& popup();

    // Told after the start-up synchronisation stored new "sponsors" or
    // "publicJourneys" in the global document, with that key: the catalog
    // drops its in-memory list so that the next UpdateLocalValues rebuilds it.
    static const std::function<void(std::string_view key)>& onCatalogStored();
    static void SetOnCatalogStored(std::function<void(std::string_view key)> stored);
    // Opens the log-in screen after a log-out without a callback (the
    // screen tree sets it).
    static const std::function<void()>& onLoggedOut();
    static void SetOnLoggedOut(std::function<void()> loggedOut);

    static constexpr const char* GLOBAL_STORAGE = "global";

    // ----- Sign-in ---------------------------------------------------------

    // The stored "last_logged_user_id" as text; nullopt when absent.
    static std::optional<std::string> savedLoginId();
    // Whether `userId` can name a user's document: a plain name of letters,
    // digits, '-' and '_' that is not one of the app's own documents. Ids
    // come from the server, and a document name is a file name.
    static bool IsValidUserId(std::string_view userId);

    // Sign-in with {login, password, deviceId} ("login"), or with an identity
    // record plus deviceId ("loginGoogle", "loginFacebook", "loginApple").
    // Shows the loading overlay; on success remembers the user, stores the
    // token and restores the session (LocalLogin(cb)); on an error shows it
    // and does not call cb.
    static void ServerLogin(const JSON& loginInfo, SessionCallback cb);
    static void ServerLoginGoogle(const JSON& loginInfo, SessionCallback cb);
    static void ServerLoginFace(const JSON& loginInfo, SessionCallback cb);
    static void ServerLoginApple(const JSON& loginInfo, SessionCallback cb);
    // {login, password, deviceId} for ServerLogin.
    static JSON LoginFields(const std::string& email, const std::string& password);
    // The stored device id, "" when none.
    static std::string DeviceId();

    // Asks the platform's sign-in bridge for an identity, behind the loading
    // overlay; no identity (cancelled, failed, not available) hides the
    // overlay and ends there; otherwise "deviceId" is added and the matching
    // sign-in runs.
    static void SignInWith(SignInBridge::Provider provider, SessionCallback cb);

    // Registration: passwords that differ, or terms not accepted, are told
    // to the user and nothing is sent; otherwise "register" and then the
    // e-mail sign-in with the same e-mail and password. Errors are shown.
    static void Register(const std::string& email, const std::string& name,
                         const std::string& password, const std::string& passwordConfirm,
                         bool agreeTerms, SessionCallback cb);
    // Password recovery for the typed e-mail ("" is told to the user).
    static void RecoverPassword(const std::string& email);

    // ----- Session ---------------------------------------------------------

    // Opens (creating) the document named by the response's "id", stores its
    // "token" there, gives it an empty "progress" list when it has none, and
    // saves it. False, logged, when the response has no usable id or token.
    static bool SetLocalUserToken(const JSON& respLogin);
    // Restores the session of savedLoginId() and runs the start-up
    // synchronisation: cb(true) when the user can play (online, or offline on
    // local data), cb(false) otherwise.
    static void LocalLogin(SessionCallback cb);
    // The user document's "user" := a copy of val, then UpdateLocalValues().
    static void SetUser(const JSON& val);
    // The user document's "localInfo" map (created empty when absent; a
    // detached empty map when signed out).
    static JSON localInfo();
    static void localInfo(const JSON& value);

    // The returnInfos of the start-up synchronisation for the versions held.
    static JSON StartReturnInfos(std::int64_t cards, std::int64_t questions);

    // Forgets the session state (log-out and tests): no user, no documents.
    static void ClearSession();
    // Back to the start state (tests).
    static void Reset();

  private:
    static void SignInCall(const char* function, const JSON& loginInfo, SessionCallback cb);
    static void OnStartSync(LocalStorage* storage, std::int64_t lastSent, const JSON& resp);
};

}  // namespace vorn
