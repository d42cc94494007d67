/*
 * Shows the sign-in and registration forms and passes what the user typed to Server, which does
 * the work. EnableUI wires the buttons by their scene paths, and OpenScreen picks the log-in area
 * and decides which social buttons appear. Sign-in and registration both end in AfterSignIn, which
 * starts the session through a shared callback or logs out. A path missing from the scene is
 * logged and passed over, so one absent element does not stop the screen.
 */
#include "client/ui/LoginScreen.h"

#include <stdexcept>
#include <utility>

#include "client/core/Global.h"
#include "client/core/GlobalLog.h"
#include "client/core/Msg.h"
#include "client/core/SignInBridge.h"
#include "client/data/Logger.h"
#include "client/net/Server.h"
#include "client/ui/ButtonUI.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Config.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct LoginScreenState {
    engine::WeakRef<LoginScreen> instance;
    std::function<void()> onSessionStarted;
};
LoginScreenState state;

}  // namespace

// ----- State ---------------------------------------------------------------

const engine::WeakRef<LoginScreen>& LoginScreen::instance() {
    return state.instance;
}
const std::function<void()>& LoginScreen::onSessionStarted() {
    return state.onSessionStarted;
}
void LoginScreen::SetOnSessionStarted(std::function<void()> started) {
    state.onSessionStarted = std::move(started);
}

LoginScreen::~LoginScreen() = default;

void LoginScreen::Reset() {
    state.instance.Reset();
    state.onSessionStarted = nullptr;
}

void LoginScreen::RegisterTypes() {
    engine::ComponentRegistry::Register<LoginScreen>()
        .Method("btLogin", &LoginScreen::btLogin)
        .Method("btForgotPassword", &LoginScreen::btForgotPassword)
        .Method("btRegister", &LoginScreen::btRegister)
        .Method("btFinishRegister", &LoginScreen::btFinishRegister)
        .Method("btBackFromRegister", &LoginScreen::btBackFromRegister);
}

void LoginScreen::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
    // A log-out without its own continuation comes back here.
    if (!Server::onLoggedOut()) Server::SetOnLoggedOut([] { ScreenUI::OpenRootScreen("Login"); });
    // EnableUI can run more than once for the same screen, while the click handlers and the mask
    // character need setting only once.
    if (wired_) return;
    wired_ = true;
    Bind("areaLogin/btLogin", &LoginScreen::btLogin);
    Bind("areaLogin/btForgot", &LoginScreen::btForgotPassword);
    Bind("areaLogin/btRegister", &LoginScreen::btRegister);
    Bind("areaLogin/social/btLoginGoogle", &LoginScreen::btLoginGoogle);
    Bind("areaLogin/social/btLoginFace", &LoginScreen::btLoginFacebook);
    Bind("areaLogin/social/btLoginApple", &LoginScreen::btLoginApple);
    Bind("areaLogin/btSendLogs", &LoginScreen::btSendLogs);
    Bind("register/btFinish", &LoginScreen::btFinishRegister);
    Bind("register/btBack", &LoginScreen::btBackFromRegister);
    Bind("register/boxAgree/Toggle/linkFile", &LoginScreen::btPrivacyPolicy);
    for (const char* path :
         {"areaLogin/passField", "register/passField", "register/passConfirmField"}) {
        if (engine::InputField* field = Field(path)) field->SetAsteriskChar(U'\u2022');
    }
}

// Looks the button up by path and gives it a click handler. A failed lookup, thrown or null,
// leaves that one button unwired and lets EnableUI go on to the next.
void LoginScreen::Bind(const char* path, void (LoginScreen::*action)()) {
    ButtonUI* button = nullptr;
    try {
        button = C<ButtonUI>(path);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LoginScreen: ") + e.what());
    }
    if (!button) return;
    // The button keeps the handler, which may be called after the screen is gone, so it holds a
    // weak reference and does nothing once that is empty.
    engine::WeakRef<LoginScreen> self(this);
    button->SetClick([self, action] {
        if (LoginScreen* screen = self.Get()) (screen->*action)();
    });
}

void LoginScreen::OpenScreen() {
    // Read before the opening calls below, which may change it: reopening a screen already visible
    // must not log the analytics event again.
    const bool wasOpen = isOpen && GetGameObject() && GetGameObject()->IsActiveInHierarchy();
    try {
        CloseScreen("Header");
    } catch (const std::out_of_range&) {
        // No header in this tree (tests, or before the home scene exists).
    }
    ScreenUI::OpenScreen();
    OpenScreen(AREA_LOGIN);
    if (const Fhelper apple = F("areaLogin/social/btLoginApple"); apple.IsValid()) {
        apple.Get(0)->SetActive(false);
    }
    // Only the sign-ins this platform offers (the desktop stand-in: none).
    const SignInBridge& bridge = SignInBridge::Current();
    const bool google = bridge.Offers(SignInBridge::Provider::Google);
    const bool facebook = bridge.Offers(SignInBridge::Provider::Facebook);
    if (const Fhelper group = F("areaLogin/social"); group.IsValid()) {
        // With Facebook alone on offer the group stays on and the loop below hides just Google's
        // button; with neither, the whole group goes.
        group.Get(0)->SetActive(google || facebook);
    }
    for (const auto& [path, offered] : {std::pair{"areaLogin/social/btLoginGoogle", google},
                                        std::pair{"areaLogin/social/btLoginFace", facebook}}) {
        if (const Fhelper button = F(path); button.IsValid()) button.Get(0)->SetActive(offered);
    }
    if (!wasOpen) GlobalLog::LogAnalytics("TelaLogin");
}

void LoginScreen::BackMethod() {
    // Only registration has somewhere to go back to; in the log-in area, or with no current
    // sub-screen, the back key does nothing here.
    const ScreenUI* current = currentScreen.Get();
    if (current && current->GetGameObject()->GetName() == AREA_REGISTER) btBackFromRegister();
}

// Turns the lookup's exception into a logged null, so callers test the pointer instead of
// catching.
engine::InputField* LoginScreen::Field(const char* path) const {
    try {
        return C<engine::InputField>(path);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LoginScreen: ") + e.what());
        return nullptr;
    }
}

std::string LoginScreen::FieldText(const char* path) const {
    const engine::InputField* field = Field(path);
    return field ? field->GetText() : std::string();
}

// Static, so a sign-in that finishes after the screen is gone can still call it. With no callback
// set, a success does nothing more here.
void LoginScreen::AfterSignIn(bool ok) {
    if (!ok) {
        Server::Logout({});
        return;
    }
    if (state.onSessionStarted) state.onSessionStarted();
}

// ---- Sign-in

void LoginScreen::btLogin() {
    Server::ServerLogin(
        Server::LoginFields(FieldText("areaLogin/emailField"), FieldText("areaLogin/passField")),
        &LoginScreen::AfterSignIn);
}

void LoginScreen::btForgotPassword() {
    // RecoverPassword tells the user about an empty field itself.
    Server::RecoverPassword(FieldText("areaLogin/emailField"));
}

void LoginScreen::btLoginGoogle() {
    Server::SignInWith(SignInBridge::Provider::Google, &LoginScreen::AfterSignIn);
}

void LoginScreen::btLoginFacebook() {
    Server::SignInWith(SignInBridge::Provider::Facebook, &LoginScreen::AfterSignIn);
}

void LoginScreen::btLoginApple() {
    Server::SignInWith(SignInBridge::Provider::Apple, &LoginScreen::AfterSignIn);
}

// ---- Registration

void LoginScreen::btRegister() {
    OpenScreen(AREA_REGISTER);
    for (const char* path : {"register/emailField", "register/nameField", "register/passField",
                             "register/passConfirmField"}) {
        // Text left from an earlier attempt, passwords included, is cleared each time the form
        // opens.
        if (engine::InputField* field = Field(path)) field->SetText("");
    }
}

void LoginScreen::btFinishRegister() {
    // Stays false if the toggle can't be found, so consent is not assumed; Server::Register
    // receives it as not given.
    bool agree = false;
    try {
        agree = C<engine::Toggle>("register/boxAgree/Toggle")->IsOn();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LoginScreen: ") + e.what());
    }
    Server::Register(FieldText("register/emailField"), FieldText("register/nameField"),
                     FieldText("register/passField"), FieldText("register/passConfirmField"), agree,
                     &LoginScreen::AfterSignIn);
}

void LoginScreen::btBackFromRegister() {
    OpenScreen(AREA_LOGIN);
}

// Builds the address from the configured files host, or from the server's own resources folder
// when none is set. A host of "files" and one of "files/" both give "files/" followed by
// PRIVACY_FILE, since a slash is added only where it is missing.
std::string LoginScreen::PrivacyPolicyURL() {
    std::string host = engine::Config::Get("server.filesURL", "");
    if (host.empty()) host = Server::serverURL() + "/resources";
    if (!host.empty() && host.back() != '/') host += '/';
    return host + PRIVACY_FILE;
}

void LoginScreen::btPrivacyPolicy() {
    engine::Device::OpenUrl(PrivacyPolicyURL());
}

void LoginScreen::btSendLogs() {
    Global::LoadScreen(true);
    // The overlay swallows touches, so it comes down before the alert that needs an answer. The
    // handler captures nothing and works even if this screen has closed.
    Logger::Send([](bool ok) {
        Global::LoadScreen(false);
        Msg::Alert("", ok ? "Logs enviados com sucesso!" : "Falha");
    });
}

}  // namespace vorn
