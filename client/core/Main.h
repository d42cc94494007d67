#pragma once

#include <string>

#include "engine/app/Engine.h"
#include "engine/scene/Behaviour.h"

// The application component: one instance lives in the first scene for the
// life of the process. At creation it fixes the process-wide settings,
// migrates the stored preferences after an update, picks the server
// environment and its addresses, and opens the preferences; at the end of
// every frame, at focus changes, pause and quit it writes back every storage
// document that changed.
class Main : public engine::Behaviour {
    VORN_COMPONENT(Main, engine::Behaviour)

  public:
    static Main* instance;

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

    // Back to the start state (tests).
    static void Reset();

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    static double ReadVersion(const std::string& text);
    void MigrateVersion(double storedVersion);
    void ChooseEnvironment(double storedVersion);
    static void EndOfFrame();

    engine::Engine::HookId endOfFrameHook_ = 0;  // 0: not registered
    engine::Engine::HookId httpHook_ = 0;
};
