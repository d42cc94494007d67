/*
 * Adapts the general ListPage to journeys by giving it a table of server functions, texts and
 * actions, together with one shared state. The page's accessors read that state, and entering,
 * playing and editing are static, so they work without a page object. Playing goes on to
 * JourneyMap, creating and editing to CreateJourney.
 */
#include "client/journey/JourneyScreen.h"

#include <utility>

#include "client/core/GameStaticData.h"
#include "client/journey/CreateJourney.h"
#include "client/journey/JourneyMap.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "engine/assets/ComponentRegistry.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct JourneyScreenState {
    // Points to the page enabled last, as EnableUI overwrites it.
    engine::WeakRef<JourneyScreen> instance;
    ListPage::State list;
};
// Lives at file scope rather than in the page, so the static functions can reach it.
JourneyScreenState state;

// Designated initialisers must follow the order in which ListPage::Kind declares its members, so a
// new entry has to go in its matching place. The actions are static functions and carry no page
// object.
const ListPage::Kind kJourneys{
    .who = "JourneyScreen",
    .entryField = "btJourney",
    .listFunction = Fn::getJourneys,
    .enterFunction = Fn::enterJourney,
    .leaveFunction = Fn::leaveJourney,
    .deleteFunction = Fn::deleteJourney,
    .pinPlaceholder = "Digite o PIN da jornada",
    .deleteTitle = JourneyScreen::DELETE_TITLE,
    // No dashboard screen to fall back on: without the link, the message.
    .dashboardScreen = nullptr,
    .dashboardMissing = JourneyScreen::DASHBOARD_MISSING,
    .defaultThumb = &GameStaticData::defaultJourneyThumb,
    .enter = &JourneyScreen::EnterJourney,
    .play = &JourneyScreen::PlayJourney,
    .edit = &JourneyScreen::EditJourney,
    .share = &CreateJourney::ShareJourney,
};

}  // namespace

JourneyScreen::JourneyScreen() : ListPage(kJourneys, state.list) {}

// ----- State ---------------------------------------------------------------

const engine::WeakRef<JourneyScreen>& JourneyScreen::instance() {
    return state.instance;
}
const std::optional<JSONList>& JourneyScreen::journeyHeaders() {
    return state.list.headers;
}
bool JourneyScreen::needUpdateList() {
    return state.list.needUpdateList;
}
// Just sets the mark; no fetch is started here.
void JourneyScreen::SetNeedUpdateList(bool need) {
    state.list.needUpdateList = need;
}
const std::string& JourneyScreen::mode() {
    return state.list.mode;
}
bool JourneyScreen::canRecieveServerChanges() {
    return state.list.canRecieveServerChanges;
}
bool JourneyScreen::fetching() {
    return state.list.fetching;
}
void JourneyScreen::SetOnOpenDashboard(std::function<void(const std::string& journeyId)> open) {
    state.list.openDashboard = std::move(open);
}

void JourneyScreen::Reset() {
    // Release has to come first, while the list state still holds its contents. The assignment
    // after it clears everything, including the function given to SetOnOpenDashboard, which must
    // be set again afterwards.
    Release(state.list);
    state = JourneyScreenState{};
}

void JourneyScreen::RegisterTypes() {
    // The text names are separate from the C++ ones: renaming a method does not change the name it
    // is registered under.
    engine::ComponentRegistry::Register<JourneyScreen>()
        .Method("BtOther", &JourneyScreen::BtOther)
        .Method("BtMy", &JourneyScreen::BtMy)
        .Method("BtEnterJourney", &JourneyScreen::BtEnterJourney)
        .Method("BtCreateJourney", &JourneyScreen::BtCreateJourney)
        .Method("BackMethod", &JourneyScreen::BackMethod);
}

void JourneyScreen::EnableUI() {
    ListPage::EnableUI();
    // Set after the base class has done its part, so instance() does not lead to this page before
    // then.
    state.instance = this;
}

// ----- Entering, playing, writing ------------------------------------------

void JourneyScreen::EnterJourney(const std::string& pin) {
    // Uses the same table and state as the page, so entering from elsewhere shares the list's
    // data.
    Enter(kJourneys, state.list, pin);
}

void JourneyScreen::PlayJourney(const std::string& pin) {
    // When CheckOffline answers true, the action ends here and the map is not touched; creating
    // and editing follow the same rule.
    if (Server::CheckOffline()) return;
    JourneyMap::PlayJourney(pin);
}

void JourneyScreen::BtCreateJourney() {
    if (Server::CheckOffline()) return;
    CreateJourney::CreateNewJourney();
}

void JourneyScreen::EditJourney(const std::string& pin) {
    if (Server::CheckOffline()) return;
    CreateJourney::EditJourney(pin);
}

}  // namespace vorn
