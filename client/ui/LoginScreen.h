#pragma once

#include <functional>
#include <string>

#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class InputField;
class Toggle;
}  // namespace engine

namespace vorn {

// The log-in screen: e-mail and password sign-in, the social sign-ins,
// password recovery and registration. Two sub-screens, "areaLogin" and
// "register"; each button hands its fields to the session operations, which
// show the loading overlay and report errors through Msg themselves.
class LoginScreen : public ScreenUI {
    VORN_COMPONENT(LoginScreen, ScreenUI)

  public:
    static constexpr const char* AREA_LOGIN = "areaLogin";
    static constexpr const char* AREA_REGISTER = "register";
    static constexpr const char* PRIVACY_FILE = "politica_de_privacidade_vorn.pdf";

    LoginScreen() = default;
    ~LoginScreen() override;

    static const engine::WeakRef<LoginScreen>& instance();
    // Told with true once a sign-in has restored the session (the home
    // screen starts there). A failed restore logs out instead.
    static const std::function<void()>& onSessionStarted();
    static void SetOnSessionStarted(std::function<void()> started);

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    void EnableUI() override;
    void OpenScreen() override;
    void BackMethod() override;

    // ---- Button actions (also reachable from scene bindings)
    void btLogin();
    void btForgotPassword();
    void btLoginGoogle();
    void btLoginFacebook();
    void btLoginApple();
    void btRegister();
    void btFinishRegister();
    void btBackFromRegister();
    void btPrivacyPolicy();
    void btSendLogs();

    // The address of the privacy policy document.
    static std::string PrivacyPolicyURL();

    static void RegisterTypes();
    static void Reset();

  private:
    std::string FieldText(const char* path) const;
    engine::InputField* Field(const char* path) const;
    void Bind(const char* path, void (LoginScreen::*action)());
    static void AfterSignIn(bool ok);

    bool wired_ = false;
};

}  // namespace vorn
