// Main: the terms of use at start-up.

#include <exception>
#include <memory>
#include <utility>

#include "client/app/Main.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "client/ui/AnimExtensions.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/LoginScreen.h"
#include "client/ui/ScreenUI.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The continuation of the chain that is waiting for the answer. It runs at
// most once: after a failed "updateUser" the chain goes on with the pop-up
// still open, and a later successful answer only closes it.
std::shared_ptr<Main::Callback> pendingTerms;

void ContinueTerms() {
    // Emptying pendingTerms before the call means a second answer finds nothing to run, and the
    // callback can itself start a new check without its entry being wiped afterwards. The stored
    // callback may be empty too, hence the second test.
    std::shared_ptr<Main::Callback> cb = std::exchange(pendingTerms, nullptr);
    if (cb && *cb) (*cb)();
}

constexpr const char* kShowClip = "ShowTerms";
constexpr const char* kHideClip = "HideTerms";

void CloseTerms() {
    ScreenUI* top = ScreenUI::root().Get();
    ScreenUI* popup = nullptr;
    if (top) {
        auto it = top->screens.find(Main::TERMS_SCREEN);
        if (it != top->screens.end()) popup = it->second.Get();
    }
    // A missing pop-up is only logged, so AgreeTerms still goes on to ContinueTerms.
    if (!popup) {
        engine::Log::Error(std::string("Main: no screen ") + Main::TERMS_SCREEN + " to close");
        return;
    }
    popup->CloseWithAnim(kHideClip);
}

void AgreeTerms() {
    Global::LoadScreen(true);
    Server::Call(
        "updateUser", JSON::Rec({{"agree_terms_conditions", 1}}),
        [](JSON resp) {
            engine::Log::Info("RESP AgreeTermsConditions " + resp.ToString());
            Global::LoadScreen(false);
            // The reply is handed to Server before the chain continues, so the later start-up
            // steps run after the user has been set.
            Server::SetUser(resp);
            CloseTerms();
            ContinueTerms();
        },
        [](JSON error) {
            Msg::Error(error);
            ContinueTerms();
        });
}

// Refusing neither closes the pop-up nor calls ContinueTerms, so a chain that is still waiting
// goes on waiting for btYes.
void RefuseTerms() {
    Msg::Alert("", Main::TERMS_REFUSED_MESSAGE);
}

// Each button is looked up in its own try block, so a path that fails is logged and the other
// buttons still get their actions.
void Bind(ScreenUI* popup, const char* path, void (*action)()) {
    ButtonUI* button = nullptr;
    try {
        button = popup->C<ButtonUI>(path);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Main: ") + e.what());
    }
    if (button) button->SetClick(action);
}

}  // namespace

void Main::CheckAgreeTermsConditions(Callback cb) {
    engine::Log::Info("CheckAgreeTermsConditions");
    // A user record without the field counts as nothing to ask. Testing for the key here also
    // means the lookup below reads a field that exists.
    if (Server::offlineMode() || !Server::user().HasKey("agree_terms_conditions")) {
        if (cb) cb();
        return;
    }
    if (Server::user()["agree_terms_conditions"].AsBool()) {
        engine::Log::Info("agree_terms_conditions TRUE");
        if (cb) cb();
        return;
    }
    engine::Log::Info("agree_terms_conditions FALSE = open popup!");
    // cb is moved away before the screen opens, so from here on it can be reached only through
    // ContinueTerms, which the failure branch below relies on.
    pendingTerms = std::make_shared<Callback>(std::move(cb));
    ScreenUI* popup = nullptr;
    try {
        popup = ScreenUI::OpenRootScreen(TERMS_SCREEN);
    } catch (const std::exception& e) {
        // Without the pop-up the chain would stop here for good.
        engine::Log::Error(std::string("Main: ") + e.what());
        ContinueTerms();
        return;
    }
    CoreExtension::Anim(popup, kShowClip);
    BindTermsButtons(popup);
}

void Main::BindTermsButtons(ScreenUI* popup) {
    Bind(popup, "box/btYes", &AgreeTerms);
    Bind(popup, "box/btNo", &RefuseTerms);
    Bind(popup, "box/linkFile", [] { engine::Device::OpenUrl(LoginScreen::PrivacyPolicyURL()); });
}

}  // namespace vorn
