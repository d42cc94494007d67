/*
 * Opens the main screen, fills its user bar and decides what one press of back undoes. OpenScreen
 * puts the screen in a known state each time: header up, category steps closed, pages opened, dots
 * collected and user bar refreshed, before the base class shows it. Categories depends on this
 * when it goes back, since it opens home first and its own step afterwards. Child screens that
 * cannot be opened end in a message to the user, not an exception.
 */
#include "client/home/Home.h"

#include <stdexcept>
#include <string>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/home/Categories.h"
#include "client/home/PlayEntries.h"
#include "client/net/Server.h"
#include "client/profile/Profile.h"
#include "client/quiz/QuizScreen.h"
#include "client/ui/ScrollUI.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

struct HomeState {
    engine::WeakRef<Home> instance;
};
HomeState state;

// Whether a child screen of the root is there and open.
bool RootChildOpen(const char* name) {
    ScreenUI* root = ScreenUI::root().Get();
    if (!root) return false;
    const auto it = root->screens.find(name);
    // A name that is not registered, or whose entry is null, counts as closed; find adds no entry
    // to the map.
    return it != root->screens.end() && it->second && it->second->isOpen;
}

}  // namespace

Home::~Home() = default;

Home* Home::instance() {
    return state.instance.Get();
}

void Home::Reset() {
    state = HomeState{};
}

void Home::RegisterTypes() {
    engine::ComponentRegistry::Register<Home>()
        .Method("btSetPage", &Home::btSetPage)
        .Method("btMenu", &Home::btMenu)
        .Method("OpenProfile", &Home::OpenProfile)
        .Method("UpdateUserBar", &Home::UpdateUserBar);
}

void Home::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    // Optional: without the field the template pointer stays null.
    if (fields.Has("btPublicJourney")) btPublicJourney_ = fields.GetTemplate("btPublicJourney");
}

void Home::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
}

void Home::OpenChild(const char* name) {
    try {
        OpenScreen(std::string(name));
    } catch (const std::out_of_range& e) {
        engine::Log::Warning(std::string("Home: cannot open ") + name + ": " + e.what());
        Msg::Alert("", PlayEntries::NOT_AVAILABLE);
    }
}

void Home::OpenScreen() {
    // Read before the base class opens the screen, so that reopening a home already in view is not
    // logged as a new visit.
    const bool wasOpen = isOpen && GetGameObject() && GetGameObject()->IsActiveInHierarchy();
    try {
        OpenScreen(std::string("Header"));
    } catch (const std::out_of_range& e) {
        engine::Log::Warning(std::string("Home: no header: ") + e.what());
    }
    for (const char* step :
         {Categories::ENEM_SCREEN, Categories::ROOM_MODE_SCREEN, Categories::ROOM_SINGLE_NUMBER}) {
        // The count test skips steps that this scene does not have, which a close by name could
        // fail on.
        if (screens.count(step)) CloseScreen(std::string(step));
    }
    if (!pagesReady_) UpdateSubScreens();
    for (const auto& page : scrollScreens) {
        if (ScreenUI* screen = page.Get()) screen->OpenScreen();
    }
    // Rebuilt at each opening, or the dots would double. Children without an Image are skipped, so
    // an index counts images, not children.
    dots.clear();
    if (engine::GameObject* row = F("bottomDots").Get(0)) {
        for (engine::GameObject* dot : row->GetChildren()) {
            if (auto* image = dot->GetComponent<engine::Image>()) dots.emplace_back(image);
        }
    }
    UpdateUserBar();
    if (!wasOpen) Global::LogAnalytics("TelaPrincipal");
    ScreenUI::OpenScreen();
    RedrawDots();
}

// Each part is looked up by itself and skipped when absent, so a bar lacking one of them still
// shows the rest.
void Home::UpdateUserBar() {
    // Signed out there is no record: an empty node reads null for every key.
    const JSON user = Server::user().IsNullRef() ? JSON() : Server::user();
    if (engine::GameObject* name = F("userBar/namePlayer").Get(0)) {
        if (auto* text = name->GetComponent<engine::Text>()) text->SetText(user["name"].Str());
    }
    if (engine::GameObject* level = F("userBar/nivelPlayer").Get(0)) {
        if (auto* text = level->GetComponent<engine::Text>()) {
            text->SetText("Nível : " + GameStaticData::LevelName(user["level"].AsLong()));
        }
    }
    if (engine::GameObject* thumb = F("userBar/thumb").Get(0)) {
        Global::SetThumb(thumb->GetTransform(), user);
    }
}

void Home::btMenu() {
    Global::Sound("click");
    OpenChild("Menu");
}

void Home::OpenProfile() {
    // Set before the profile opens, so its way back is already known.
    Profile::SetBackScreen("Home");
    OpenChild("Profile");
}

// Undoes one thing per press, the first that applies: a quiz pop-up, the pin screen, the quiz and
// journey menu, a category step, and last a page other than the first. Each branch returns, so a
// new layer belongs at the place where it lies on screen.
void Home::BackMethod() {
    // While a scroll is in progress the press is dropped, without even a sound.
    if (ScrollUI::currentVerticalScroll() || ScrollUI::currentHorizontalScroll()) return;
    Global::Sound("click");
    // The quiz page's pop-ups close with their own clip.
    if (QuizScreen::ClosePopup()) return;
    if (RootChildOpen("PinEnterScreen")) {
        ScreenUI::CloseRootScreen("PinEnterScreen");
        return;
    }
    if (RootChildOpen("MenuQuizJourneyScreen")) {
        ScreenUI::CloseRootScreen("MenuQuizJourneyScreen");
        return;
    }
    for (const char* step :
         {Categories::ENEM_SCREEN, Categories::ROOM_MODE_SCREEN, Categories::ROOM_SINGLE_NUMBER}) {
        const auto it = screens.find(step);
        if (it != screens.end() && it->second && it->second->isOpen) {
            // Which step is open does not matter here: the stack in Categories decides what is
            // shown next, and with an empty stack it is home itself.
            Categories::BackScreenCategory();
            return;
        }
    }
    // On the first page with no step open the key stays here: it never
    // leaves the app from home.
    if (pageNumView != 0) GoToPage(0, false);
}

}  // namespace vorn
