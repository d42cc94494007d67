#pragma once

#include <string>

#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

// The main menu (root-level screen "Menu"): the profile summary, the button
// list "MenuScreen" (profile, rankings, leagues, promotions, tutorial,
// sharing, a message to the operators) and the settings "ConfigScreen"
// (sound, push notifications, log-out). The contact form "SendMessage" and
// the command box "CommandScreen" are root-level screens of their own that
// the menu fills and binds. Two hidden aids: seven quick taps on the profile
// summary open the command box; seven on a hidden button of the settings
// upload the log.
class Menu : public ScreenUI {
    VORN_COMPONENT(Menu, ScreenUI)

  public:
    static constexpr const char* LIST_SCREEN = "MenuScreen";
    static constexpr const char* CONFIG_SCREEN = "ConfigScreen";
    static constexpr const char* MESSAGE_SCREEN = "SendMessage";
    static constexpr const char* COMMAND_SCREEN = "CommandScreen";
    static constexpr const char* HEADER = "Header";
    // Taps on the profile summary within this many seconds of each other
    // count towards the command box.
    static constexpr double COMMAND_TAP_GAP = 0.5;
    static constexpr int COMMAND_TAPS = 7;
    // The same for the hidden log upload, on unscaled time.
    static constexpr double LOGS_TAP_GAP = 1.0;
    static constexpr int LOGS_TAPS = 7;

    Menu() = default;
    ~Menu() override;

    // ---- State
    static const engine::WeakRef<Menu>& instance();
    static int numClicksCommand();
    static double timeLastClickCommand();
    static int sendLogsHiddenCount();
    static double lastHiddenClickTime();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    void EnableUI() override;
    // Opens the header and the button list, fills the profile summary and
    // the switches, then shows the screen.
    void OpenScreen() override;
    // Closes the contact form or the command box when one is open; otherwise
    // as BackToHome.
    void BackMethod() override;

    // The switches of the settings: push from the user record's
    // "allow_push", sound from the preference "allow_sound".
    void ConfigButtons();

    // ---- Buttons (bound in the scene)
    void OpenProfile();
    void BackToHome();
    void BtTutorial();
    void BtRanking();
    void BtLeagues();
    void BtPromotion();
    void BtShare();
    void BtConf();
    void BtMessage();
    void btCloseMessage();
    void btSendMessage();
    void BtSound();
    void BtNotifications();
    void BtLogout();
    void BtSendLogsHidden();
    // The profile summary's hidden button: OpenCommand(false).
    void BtCommand();

    // A tap towards the command box; `force` opens it at once.
    static void OpenCommand(bool force);
    // Runs one of the app's own commands ("fps", "res", "timeout",
    // "chunked"); anything else does nothing. Never reaches a shell.
    static void RunCommand(const std::string& command);

    // The share text: the invitation, a line break and the product's web
    // address (setting "app.webURL").
    static std::string ShareText();

    static void RegisterTypes();
    static void Reset();

  private:
    // The command box's tap count back to none (MenuCommands.cpp).
    static void ResetCommandTaps();
    void FillSummary();
    // Opens a root screen another part of the app owns; a tree without it
    // is logged and the user told.
    static void OpenOther(const std::string& name);
    template <class T>
    T* Find(const char* path) const;
};

}  // namespace vorn
