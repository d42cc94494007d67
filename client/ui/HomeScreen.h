#pragma once

#include <functional>
#include <memory>

#include "client/ui/ScreenUI.h"
#include "engine/picture/Texture.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

// The home screen after sign-in: the user bar (picture, name, level emblem
// and name, score) and, for now, a card that starts a single-player match
// of 4 or 12 questions. It holds the partial screen "SponsorIntroScreen"
// that the start-up sequence plays sponsor introductions in.
class HomeScreen : public ScreenUI {
    VORN_COMPONENT(HomeScreen, ScreenUI)

  public:
    static constexpr const char* SPONSOR_INTRO_SCREEN = "SponsorIntroScreen";

    HomeScreen() = default;
    ~HomeScreen() override;

    static const engine::WeakRef<HomeScreen>& instance();
    // Starts a single-player match of that many rounds; set by the app.
    static void SetOnPlaySolo(std::function<void(int numRounds)> playSolo);

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    void EnableUI() override;
    // Refreshes the user bar, then shows the screen.
    void OpenScreen() override;
    // Nothing: the back key does not leave the app from home.
    void BackMethod() override;

    // The user bar from Server::user() ("name", "level", "thumbnail") and the
    // overall score of Server::scores().
    void RefreshUserBar();

    // ---- Button actions (bound in the scene)
    void btPlaySolo4();
    void btPlaySolo12();

    static void RegisterTypes();
    static void Reset();

  private:
    void PlaySolo(int numRounds);
    template <class T>
    T* Find(const char* path) const;

    // The picture the scene gives the thumbnail, for when the static data
    // has no default user picture.
    std::shared_ptr<const engine::Texture> sceneThumb_;
    bool sceneThumbKept_ = false;
};

}  // namespace vorn
