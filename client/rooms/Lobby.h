#pragma once

#include <functional>
#include <string>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"

namespace engine {
class AnimationPlayer;
}  // namespace engine

namespace vorn {

// The waiting screen of a versus match: between the server taking the user
// into a room and the start of the match it shows the category, the players
// gathered so far (up to six) and the server's countdown, and lets the user
// invite players, switch to a single-player match in the same category, or
// leave. The online room drives it; it keeps nothing but its widgets.
class Lobby : public ScreenUI {
    VORN_COMPONENT(Lobby, ScreenUI)

  public:
    static constexpr int PLACES = 6;
    static constexpr const char* SCREEN = "Lobby";
    static constexpr const char* INVITE_TITLE = "Desafiar jogadores";
    static constexpr const char* INVITE_TYPE = "online";
    static constexpr const char* INVITES_SENT = "Desafios enviados com sucesso!";

    Lobby() = default;
    ~Lobby() override;

    // The one lobby; null before its scene wakes.
    static Lobby* instance();
    // The player of the countdown element "counter".
    static engine::AnimationPlayer* counter();

    // Tints the background with the category's colour and shows its name and
    // icon.
    void SetCategory(const JSON& category);
    // Redraws the players and brings the lobby up when it is not open.
    static void LobbyInfo();
    // Redraws the six places from the online room's users.
    void UpdateLobby();
    // Shows a countdown value, restarting the counter's clip.
    static void Counter(const std::string& num);

    // ---- Buttons (bound in the scene)
    void BtInvite();
    void BtSingle();
    void BtBack();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    void OpenScreen() override;
    // As BtBack.
    void BackMethod() override;

    // The category screen's steps that the lobby leads to: the choice of the
    // number of questions for a single-player match, and one step back. The
    // app sets them; without them the lobby goes to "Home".
    static void LinkCategoryScreen(std::function<void()> openNumRoundsSingle,
                                   std::function<void()> backScreenCategory);

    static void RegisterTypes();
    static void Reset();

  private:
    engine::GameObject* Part(const std::string& path) const;
};

}  // namespace vorn
