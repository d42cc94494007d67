/*
 * Keeps the top bar in step with two things it does not own: the root's current screen and the
 * server's offline flag. EnableUI finds the banner and hides it; after that LateUpdate polls,
 * closing the bar on a screen that does not carry it and otherwise switching the banner when the
 * flag changes. The logo reads the same current screen to choose between stepping back inside home
 * and opening home.
 */
#include "client/home/Header.h"

#include <algorithm>
#include <stdexcept>

#include "client/core/Fhelper.h"
#include "client/core/Global.h"
#include "client/home/Categories.h"
#include "client/home/Home.h"
#include "client/net/Server.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace vorn {

namespace {

struct HeaderState {
    engine::WeakRef<Header> instance;
};
HeaderState state;

std::string CurrentRootScreen() {
    ScreenUI* root = ScreenUI::root().Get();
    ScreenUI* current = root ? root->currentScreen.Get() : nullptr;
    // Empty stands for no root, no current screen or one without an object. LateUpdate then leaves
    // the header open.
    return current && current->GetGameObject() ? current->GetGameObject()->GetName() : "";
}

bool CarriesHeader(const std::string& name) {
    // Home is tested apart because it carries the header but is not in the list, where the logo
    // would open home instead of stepping back within it.
    return name == "Home" ||
           std::find(Header::LOGO_HOME_SCREENS.begin(), Header::LOGO_HOME_SCREENS.end(), name) !=
               Header::LOGO_HOME_SCREENS.end();
}

}  // namespace

// A name added here both keeps the header open on that screen and lets the logo lead home from it.
const std::vector<std::string> Header::LOGO_HOME_SCREENS = {
    "Ranking", "Menu",    "Tutorial",   "RoomOrJourney",
    "Profile", "Leagues", "JourneyMap", "QuizAnswer"};

Header::~Header() = default;

Header* Header::instance() {
    return state.instance.Get();
}

void Header::Reset() {
    state = HeaderState{};
}

void Header::RegisterTypes() {
    engine::ComponentRegistry::Register<Header>()
        .Method("BtLogoHeader", &Header::BtLogoHeader)
        .Method("BtReconnect", &Header::BtReconnect);
}

void Header::EnableUI() {
    ScreenUI::EnableUI();
    // Enabling the same header again must not reach the lines below, which would hide a banner
    // that is showing.
    if (state.instance.Get() == this) return;
    state.instance = this;
    engine::GameObject* banner =
        GetGameObject() ? Fhelper::f("offlineMode", GetGameObject()).Get(0) : nullptr;
    if (banner) {
        auto* group = banner->GetComponent<engine::CanvasGroup>();
        if (!group) group = banner->AddComponent<engine::CanvasGroup>();
        offlineModeCanvas = group;
    } else {
        engine::Log::Error("Header: no offlineMode banner");
    }
    isOfflineModeShowing = true;
    ShowOfflineMode(false);
}

void Header::ShowOfflineMode(bool show) {
    isOfflineModeShowing = show;
    if (engine::CanvasGroup* group = offlineModeCanvas.Get()) {
        group->SetAlpha(show ? 1.f : 0.f);
        // Alpha 0 only makes the banner invisible; it must also stop taking touches, or it would
        // block what lies under it.
        group->SetBlocksRaycasts(show);
        group->SetInteractable(show);
    }
}

void Header::LateUpdate() {
    if (!isOpen) return;
    // Opened by the screens that carry it, it leaves with them.
    const std::string current = CurrentRootScreen();
    if (!current.empty() && !CarriesHeader(current)) {
        CloseScreen();
        return;
    }
    if (Server::offlineMode() != isOfflineModeShowing) ShowOfflineMode(Server::offlineMode());
}

void Header::BtReconnect() {
    Server::TryReconnect();
}

void Header::BtLogoHeader() {
    if (Global::isLoadScreenOpen() || Global::isLockScreenOpen()) return;
    if (Server::user().IsNullRef() || Server::user().IsNull()) return;
    const std::string current = CurrentRootScreen();
    if (current == "Home") {
        // Emptied before BackMethod, so that if a category step is open, BackScreenCategory finds
        // nothing to reopen and goes right back to the grid.
        Categories::ClearScreenCategoryStack();
        if (Home* home = Home::instance()) home->BackMethod();
        return;
    }
    if (std::find(LOGO_HOME_SCREENS.begin(), LOGO_HOME_SCREENS.end(), current) ==
        LOGO_HOME_SCREENS.end()) {
        return;
    }
    try {
        ScreenUI::OpenRootScreen("Home");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Header: ") + e.what());
    }
}

}  // namespace vorn
