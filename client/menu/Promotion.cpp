/*
 * Fetches the current promotion, fills its screen and handles the way back. ShowPromotion asks the
 * server, the answer finds the screen through the shared instance, and Show fills the controls
 * before opening it as a root screen. The instance is set in EnableUI, so an answer can only be
 * shown once that has run. When the request fails or "Menu" cannot be opened, control falls back
 * to "Home".
 */
#include "client/menu/Promotion.h"

#include <exception>
#include <stdexcept>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/ui/ButtonUI.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

struct PromotionState {
    engine::WeakRef<Promotion> instance;
};
PromotionState state;

void OpenHome() {
    try {
        ScreenUI::OpenRootScreen("Home");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Promotion: cannot open \"Home\": ") + e.what());
    }
}

}  // namespace

bool IsWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

const engine::WeakRef<Promotion>& Promotion::instance() {
    return state.instance;
}

Promotion::~Promotion() = default;

void Promotion::Reset() {
    state = PromotionState{};
}

void Promotion::RegisterTypes() {
    engine::ComponentRegistry::Register<Promotion>().Method("BtBack", &Promotion::BtBack);
}

void Promotion::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
}

void Promotion::OpenScreen() {
    // Only a screen that is both flagged open and active in the hierarchy counts as open, so a
    // repeated opening is not logged to analytics again.
    const bool wasOpen = isOpen && GetGameObject() && GetGameObject()->IsActiveInHierarchy();
    try {
        OpenScreen("Header");
    } catch (const std::out_of_range&) {
        engine::Log::Warning("Promotion: no \"Header\" screen in this tree");
    }
    if (!wasOpen) Global::LogAnalytics("TelaPromoção");
    ScreenUI::OpenScreen();
}

void Promotion::BackMethod() {
    BtBack();
}

void Promotion::BtBack() {
    try {
        ScreenUI::OpenRootScreen("Menu");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Promotion: cannot open \"Menu\": ") + e.what());
        OpenHome();
    }
}

void Promotion::ShowPromotion() {
    if (Server::CheckOffline()) return;
    Global::LoadScreen(true);
    Server::Call(
        Fn::getPromotions, JSON::Null(),
        [](JSON resp) {
            engine::Log::Info("getPromotions resp: " + resp.ToString());
            // Before the check below, so that a missing screen does not leave the overlay up.
            Global::LoadScreen(false);
            Promotion* screen = state.instance.Get();
            if (!screen) {
                engine::Log::Error("Promotion: no \"Promotion\" screen in this tree");
                return;
            }
            screen->Show(resp);
        },
        [](JSON error) { Msg::Error(error, [] { OpenHome(); }); });
}

void Promotion::Show(const JSON& promotion) {
    // A picture or caption control that is absent is skipped, and an exception while filling is
    // logged here, so the screen is still opened below.
    try {
        if (auto* image = C<engine::RawImage>("Image")) {
            Global::SetImgUrl(image, promotion["image"].AsString(), GameStaticData::whiteTex());
        }
        if (auto* caption = C<engine::Text>("btAccess/label"))
            caption->SetText(promotion["name"].Str());
        const std::string link = promotion["link"].Str();
        // The link is captured by value because the click comes after this method has returned.
        C<ButtonUI>("btAccess")->SetClick([link] {
            if (IsWebAddress(link)) {
                engine::Device::OpenUrl(link);
            } else {
                engine::Log::Warning("Promotion: not a web address, not opened: " + link);
            }
        });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Promotion: ") + e.what());
    }
    try {
        ScreenUI::OpenRootScreen("Promotion");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Promotion: ") + e.what());
    }
}

}  // namespace vorn
