/*
 * Brings the client up when the Main component awakes and keeps stored data written while it runs.
 * Create fixes process-wide settings, links the layers, adds the frame hooks, migrates old
 * storage, opens the preferences, picks the server addresses and then starts the services, in that
 * order. The static start-up flags live in one shared object, while the hook ids belong to the
 * component and are given back in OnDestroy. Changed documents are saved at the end of each frame
 * and again on focus change, pause and quit.
 */
#include "client/app/Main.h"
#include "client/app/MainStartupState.h"

#include <charconv>
#include <clocale>
#include <locale>
#include <sstream>

#include "client/app/AppTypes.h"
#include "client/app/LayerLinks.h"
#include "client/core/Global.h"
#include "client/data/LocalStorage.h"
#include "client/data/Logger.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "engine/app/Engine.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/net/HttpClient.h"
#include "engine/net/WebSocket.h"
#include "engine/platform/Config.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

namespace vorn {

MainStartupState startup;

Main* Main::instance() {
    return startup.instance;
}
bool Main::isAwatingSplashAnim() {
    return startup.isAwatingSplashAnim;
}
void Main::SetIsAwatingSplashAnim(bool waiting) {
    startup.isAwatingSplashAnim = waiting;
}
bool Main::isLoadingContent() {
    return startup.isLoadingContent;
}
void Main::SetIsLoadingContent(bool loading) {
    startup.isLoadingContent = loading;
}
bool Main::isSceneStarted() {
    return startup.isSceneStarted;
}
bool Main::isFullyLoadedAndLoggedAndShowedAllStartMessages() {
    return startup.isFullyLoadedAndLoggedAndShowedAllStartMessages;
}
void Main::SetIsFullyLoadedAndLoggedAndShowedAllStartMessages(bool done) {
    startup.isFullyLoadedAndLoggedAndShowedAllStartMessages = done;
}
bool Main::isAnalyticsLoaded() {
    return startup.isAnalyticsLoaded;
}

std::string Main::EnvironmentName() {
    return engine::Config::Get("environment", "PROD");
}
std::string Main::DefaultRedirectURL() {
    return engine::Config::Get("server.redirectURL");
}
std::string Main::DefaultServerURL() {
    return engine::Config::Get("server.apiBase");
}
std::string Main::DefaultSocketURI() {
    return engine::Config::Get("server.socketURI");
}

void Main::Awake() {
    Create();
}

void Main::Create() {
    // 1. One instance; 60 frames per second; numbers read and written with
    // "." everywhere, whatever the device's language.
    startup.instance = this;
    engine::Engine::SetTargetFrameRate(60);
    std::setlocale(LC_ALL, "C");
    // A stream takes the global locale when it is built, so one built earlier keeps its old number
    // format.
    std::locale::global(std::locale::classic());
    LocalStorage::SetScrambleBits(engine::Config::GetInt("storage.scrambleBits", 3));
    // A scene that holds Main was built with the types already known.
    if (!engine::ComponentRegistry::Find("Main")) RegisterAppTypes();
    LinkLayers();
    if (endOfFrameHook_ == 0) {
        endOfFrameHook_ = engine::Engine::AddHook(engine::FramePhase::Save, &Main::EndOfFrame);
    }
    // Server answers are delivered at the start of every frame.
    if (httpHook_ == 0) {
        httpHook_ = engine::Engine::AddHook(engine::FramePhase::Input,
                                            [] { engine::HttpClient::Update(); });
    }
    // So are the channel's socket events.
    if (socketHook_ == 0) {
        socketHook_ =
            engine::Engine::AddHook(engine::FramePhase::Input, [] { engine::WebSocket::Update(); });
    }

    // 2. Migration after an update.
    double storedVersion = ReadVersion(engine::Prefs::GetString("version", "0"));
    // The old version stays in storedVersion because this call may overwrite the stored one and
    // ChooseEnvironment still needs it. In an update from 5 to 18, for example, the preference
    // becomes 18, yet 5 is below 17 and the addresses are forgotten.
    MigrateVersion(storedVersion);

    // 3. The preferences document.
    PPrefs::Init();

    // 4-6. Environment and addresses.
    ChooseEnvironment(storedVersion);

    // 7-15. Logger, server client, channel, rooms and platform services.
    StartServices();
}

// The whole text has to be one number: "1.21" gives 1.21, while "1.2.3" stops at the second point
// and gives 0, as does an empty text. Versions compare as decimals, so 1.3 is above 1.21.
double Main::ReadVersion(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        engine::Log::Warning("Main: version \"" + text + "\" is not a decimal number; read as 0");
        return 0;
    }
    return value;
}

void Main::MigrateVersion(double storedVersion) {
    const std::string appVersion = engine::Device::GetAppVersion();
    // Nothing happens unless the running version is the higher one. A first start counts as stored
    // version 0, so under any version above 0 it goes through the clearing below as well.
    if (!(storedVersion < ReadVersion(appVersion))) return;
    if (storedVersion < CLEAR_STORAGE_BELOW_VERSION) {
        std::ostringstream message;
        message << "CLEAR LOCAL STORAGE " << storedVersion << " < " << CLEAR_STORAGE_BELOW_VERSION;
        engine::Log::Warning(message.str());
        LocalStorage::ClearAllStorage();
    }
    // Written after the clearing, so a start cut off in between repeats it next time. The text is
    // stored as the device gives it, not as the parsed number.
    engine::Prefs::SetString("version", appVersion);
    engine::Prefs::Save();
}

void Main::ChooseEnvironment(double storedVersion) {
    // Depends on the stored version alone, not on an update: with 16 stored and 16 running, the
    // addresses are dropped at each start.
    if (storedVersion < FORGET_ADDRESSES_BELOW_VERSION) {
        PPrefs::Set("serverURL", JSON::Null());
        PPrefs::Set("socketURI", JSON::Null());
    }

    const std::string environment = EnvironmentName();
    const std::string storedName = PPrefs::Get("ServerName", "").Str();
    // A first start has no stored name to match, so this branch runs then too.
    if (storedName != environment) {
        engine::Log::Warning("ServerName CHANGED! from:" + storedName + " to:" + environment + " ");
        PPrefs::Set("ServerName", environment);
        // The stored session belongs to another server.
        PPrefs::Set("serverURL", JSON::Null());
        PPrefs::Set("socketURI", JSON::Null());
        PPrefs::Set("last_logged_user_id", JSON::Null());
    }

    Server::SetServerRedirectURL(DefaultRedirectURL());
    Server::SetServerURL(PPrefs::Get("serverURL", DefaultServerURL()).Str());
    SocketServer::SetUri(PPrefs::Get("socketURI", DefaultSocketURI()).Str());
}

void Main::EndOfFrame() {
    LocalStorage::CheckAllNeedsSaving();
}

// Focus and pause: the log buffer, the deep-link handler (none on the
// desktop), then every changed storage document.
void Main::OnApplicationFocus(bool /*hasFocus*/) {
    Logger::OnFocusApp(false);
    LocalStorage::CheckAllNeedsSaving();
}
void Main::OnApplicationPause(bool /*paused*/) {
    Logger::OnFocusApp(false);
    // Saved at once, since a paused application may run no further frame for EndOfFrame to do it.
    LocalStorage::CheckAllNeedsSaving();
}
void Main::OnApplicationQuit() {
    engine::Log::Warning("OnApplicationQuit");
    Global::SetOnClosing(true);
    try {
        // An exception here is only logged, so the documents are still saved and Logger is still
        // told of the quit.
        if (SocketServer* channel = SocketServer::mainC()) channel->Disconnect();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("ERROR when quiting :") + e.what());
    }
    LocalStorage::CheckAllNeedsSaving();
    Logger::OnQuitApp();
}

void Main::OnDestroy() {
    if (endOfFrameHook_ != 0) engine::Engine::RemoveHook(endOfFrameHook_);
    endOfFrameHook_ = 0;
    if (httpHook_ != 0) engine::Engine::RemoveHook(httpHook_);
    httpHook_ = 0;
    if (socketHook_ != 0) engine::Engine::RemoveHook(socketHook_);
    socketHook_ = 0;
    // A newer Main may have taken the place already; its pointer is then kept.
    if (startup.instance == this) startup.instance = nullptr;
}

// Resets static state only; the frame hooks stay until the component's OnDestroy. Each flag is
// named here, so a new one in MainStartupState needs its own line.
void Main::Reset() {
    startup.instance = nullptr;
    startup.isAwatingSplashAnim = false;
    startup.isLoadingContent = false;
    startup.isSceneStarted = false;
    startup.isFullyLoadedAndLoggedAndShowedAllStartMessages = false;
    startup.isAnalyticsLoaded = false;
    ResetDeepLinks();
    ResetGallery();
}

}  // namespace vorn
