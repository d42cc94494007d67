#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/core/ImageGallery.h"
#include "client/core/ImageGalleryDesktop.h"
#include "client/data/JSON.h"
#include "engine/app/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class GameObject;
class SceneFields;
class SceneLoadOperation;
}  // namespace engine

namespace vorn {

class ScreenUI;

// The application component: one instance lives in the first scene for the
// life of the process. At creation it fixes the process-wide settings,
// migrates the stored preferences after an update, picks the server
// environment and its addresses, and opens the preferences; at the end of
// every frame, at focus changes, pause and quit it writes back every storage
// document that changed.
//
// Then it starts the logger, the server client, the real-time channel and
// the rooms; the splash, the content scene and the server address check run
// side by side, and whichever ends last starts the scene: the session comes
// back from local storage (or the log-in screen opens) and, with a session,
// the start-up chain of the home screen runs (sponsor introductions, terms
// of use, pop-ups, daily bonus, new level, a pending deep link). Every frame
// it drives the channel and routes the back key to exactly one screen.
class Main : public engine::Behaviour {
    VORN_COMPONENT(Main, engine::Behaviour)

  public:
    static Main* instance();

    using Callback = std::function<void()>;

    // ---- Start-up state (the setters let tests play the waits)
    static bool isAwatingSplashAnim();
    static void SetIsAwatingSplashAnim(bool waiting);
    static bool isLoadingContent();
    static void SetIsLoadingContent(bool loading);
    static bool isSceneStarted();
    // Deep links are handled only once this is set.
    static bool isFullyLoadedAndLoggedAndShowedAllStartMessages();
    static void SetIsFullyLoadedAndLoggedAndShowedAllStartMessages(bool done);
    // Push and analytics are ready; analytics events are dropped until then.
    static bool isAnalyticsLoaded();

    // The splash object (field "LoadingAnim": the name of a top object of
    // the scene); it holds the clip "SplashLoadAnim".
    engine::WeakRef<engine::GameObject> LoadingAnim;

    static constexpr const char* SPLASH_CLIP = "SplashLoadAnim";
    static constexpr const char* CONTENT_SCENE = "Content.json";
    static constexpr const char* TERMS_SCREEN = "PopupAgreeTermsConditions";
    static constexpr const char* SPONSOR_SCREEN = "SponsorIntroScreen";
    static constexpr const char* TERMS_REFUSED_MESSAGE =
        "É necessário aceitar a política de privacidade e termos de uso para continuar";
    // Seconds (real time) before the content scene starts loading and
    // before the splash counts as played.
    static constexpr float CONTENT_DELAY = 1.f;
    static constexpr float SPLASH_TIME = 2.f;
    // Sponsor introductions: slide length and distance, the wait between
    // tries for pictures still downloading.
    static constexpr float SPONSOR_SLIDE_TIME = 0.55f;
    static constexpr float SPONSOR_SLIDE_DISTANCE = 1100.f;
    static constexpr float SPONSOR_RETRY_TIME = 0.2f;
    static constexpr int SPONSOR_TRIES = 5;

    // Stored versions below this clear every ".sav" file at the update.
    static constexpr double CLEAR_STORAGE_BELOW_VERSION = 1.21;
    // Stored versions below this forget the addresses of an old redirect file.
    static constexpr double FORGET_ADDRESSES_BELOW_VERSION = 17;

    // The environment this build talks to, and its addresses (settings).
    static std::string EnvironmentName();
    static std::string DefaultRedirectURL();
    static std::string DefaultServerURL();
    static std::string DefaultSocketURI();

    // Creation steps, in order; Awake runs them all.
    void Create();

    // ---- Start-up sequence
    // Starts the scene once the splash, the content and the address check
    // have all ended; only the first call after that does anything.
    void StartScene(bool hadSplash);
    // Loads the content scene additively and polls it every frame.
    void ILoadContent();
    // Told by the content scene's static data when it starts.
    void ContentLoaded();
    // After a local log-in, and after every successful log-in or
    // registration: the home screen and its start-up chain.
    static void StartAfterSession();
    static void CheckAgreeTermsConditions(Callback cb);
    static void TryShowSponsorIntros(int numTries, Callback cb);
    static void ShowSponsorIntros(Callback cb);
    // The home screen's single-player entry until the category screen
    // exists: a match of numRounds questions in a category drawn among
    // those the bank holds.
    static void PlaySolo(int numRounds);
    // The home screen's versus entry until the category screen exists: asks
    // the online room for a room in a drawn category.
    static void PlayVersus();
    // A category drawn among those the bank holds (the setting
    // home.soloCategory fixes it); 1 when none is known.
    static int DrawCategory();

    // ---- The picture gallery (MainGallery.cpp)
    static constexpr const char* IMAGE_PATH_SCREEN = "PopupImagePath";
    // One picture from the device, cut and scaled to w x h, and its JPEG
    // bytes; (nullptr, "") when cancelled or unreadable.
    static void OpenImage(int w, int h, ImageGallery::Callback cbip);
    // The desktop gallery, unless a platform's is installed, and its dialog
    // for a typed path.
    static void InstallGallery();
    // The typed-path dialog: opens it and answers once, when a path is
    // confirmed or the dialog is cancelled.
    static void AskImagePath(ImageGalleryDesktop::ChoiceCallback answer);

    // ---- Push messages (none on the desktop)
    static constexpr const char* PUSH_TOPIC = "todos";
    // The preference "push_id" := the device's push token.
    static void OnTokenReceived(const std::string& token);
    static void OnMessageReceived(const JSON& message);

    // ---- Deep links (MainDeepLinks.cpp)
    static constexpr const char* INVALID_LINK_MESSAGE = "Este link não é válido.";
    static constexpr const char* UNKNOWN_LINK_MESSAGE =
        "Este link não abre um quiz nem uma jornada.";
    // A link heard again within this many seconds (unscaled) is the same one.
    static constexpr double DEEPLINK_REPEAT_TIME = 0.1;
    // A link from outside (the command line, a second start): a shared quiz
    // or journey is remembered and opened by CheckDeepLink; a malformed or
    // unknown link is told to the user and forgotten.
    static void Instance_LinkActivated(const std::string& linkActivation);
    // Opens the waiting link once the start-up chain has ended, if a screen
    // that may give way to it is current; else it waits (during start-up)
    // or is dropped.
    static void CheckDeepLink();
    // The link waiting to be handled; nullopt when none.
    static const std::optional<std::string>& deepLinkType();
    static const std::optional<std::string>& deepLinkPin();
    // When the last link was accepted (unscaled seconds); nullopt before any.
    static std::optional<double> lastTimeDeepLink();
    // The root screens a deep link may replace.
    static bool AllowsDeepLink(const std::string& currentScreenName);

    // ---- Every frame
    // The back key's target: a sign-in waiting for the browser (cancelled),
    // the message box, the sponsor introductions or the root's current
    // screen; nothing while an overlay is up.
    static void RouteBack();

    // Field "LoadingAnim".
    void LoadFields(const engine::SceneFields& fields);

    // Back to the start state (tests).
    static void Reset();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    static void ResetDeepLinks();
    static void ResetGallery();
    static double ReadVersion(const std::string& text);
    void MigrateVersion(double storedVersion);
    void ChooseEnvironment(double storedVersion);
    static void EndOfFrame();
    // Creation steps 7 to 15.
    void StartServices();
    static void RunStartChain();
    static void PlaySponsorIntro(std::vector<int> positions, std::size_t next, Callback cb);
    // The sponsor introductions' screen under Home; null when absent.
    static ScreenUI* SponsorScreen();
    // Points the terms pop-up's buttons at the answers (each opening).
    static void BindTermsButtons(ScreenUI* popup);
    static void ShowVersionTexts();

    std::string loadingAnimName_ = "LoadingAnim";
    std::shared_ptr<engine::SceneLoadOperation> contentLoad_;

    engine::Engine::HookId endOfFrameHook_ = 0;  // 0: not registered
    engine::Engine::HookId httpHook_ = 0;
    engine::Engine::HookId socketHook_ = 0;
};

}  // namespace vorn
