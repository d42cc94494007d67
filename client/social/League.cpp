/*
 * Shows the player's leagues in an admin and a participant tab and lays a pending invitation over
 * them. ShowAllLeagues fetches the list, UpdateLeaguesDisplay sorts it by the user's role, and
 * SetMode and UpdateList rebuild the rows of the chosen tab. Lists, tab, current league and button
 * tables live in one static LeagueState, through which click callbacks find the screen again by
 * instance(). EnableUI has to run before Init, which needs that instance to wire the picture
 * picker and the category bar. Server replies hold the screen weakly, since it may be gone when
 * they arrive.
 */
#include "client/social/League.h"

#include <stdexcept>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/GlobalLog.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/social/LeagueState.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/TreeExtensions.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

constexpr const char* kList = "LeaguesDisplay/Scroll/ScrollContent/LeaguesList";
constexpr const char* kListScroll = "LeaguesDisplay/Scroll";
constexpr const char* kAdminTab = "LeaguesDisplay/menu/adminLeagues";
constexpr const char* kParticipantTab = "LeaguesDisplay/menu/participantLeagues";
constexpr const char* kPictures = "CreateLeague";
constexpr const char* kBarContent = "LeagueRanking/topBar/Scroll/ScrollContent";
constexpr const char* kBar = "LeagueRanking/topBar/Scroll";
constexpr const char* kInviteBox = "LeagueInviteScreen/boxMsg";
constexpr const char* kAdmin = "admin";
constexpr const char* kParticipant = "participant";
constexpr const char* kInvite = "invite";

LeagueState state;

// Marks the current tab by its text colour and its underline, which is hidden by a scale of 0
// while staying active. A missing part is skipped and the rest is still painted.
void PaintTab(engine::GameObject* tab, bool current) {
    if (!tab) return;
    if (engine::GameObject* label = tab->FindChild("Text")) {
        if (auto* text = label->GetComponent<engine::Text>()) {
            text->SetColor(Global::HexColor(current ? "171F32" : "171F3277"));
        }
    }
    if (engine::GameObject* under = tab->FindChild("under")) {
        const float scale = current ? 1.f : 0.f;
        under->GetTransform()->SetLocalScale({scale, scale, 1});
    }
}

}  // namespace

// Gives other code write access to the static state. Reset assigns over the same object, so this
// reference stays usable, but references to elements of its lists do not survive.
LeagueState& LeagueData() {
    return state;
}

// Searches depth first, starting with root itself, and returns the first match. With duplicate
// names, one deep below the first child wins over a direct second child.
engine::GameObject* FindBelow(engine::GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->GetName() == name) return root;
    for (engine::GameObject* child : root->GetChildren()) {
        if (engine::GameObject* found = FindBelow(child, name)) return found;
    }
    return nullptr;
}

League::~League() = default;

// ----- State ---------------------------------------------------------------

League* League::instance() {
    // Set by EnableUI and dropped by Reset, so callers test for null.
    return state.instance.Get();
}
const JSONList& League::adminLeagues() {
    return state.adminLeagues;
}
const JSONList& League::participantLeagues() {
    return state.participantLeagues;
}
const JSONList& League::inviteLeagues() {
    return state.inviteLeagues;
}
const std::optional<std::string>& League::mode() {
    return state.mode;
}
const JSON& League::currentLeague() {
    return state.currentLeague;
}
const std::optional<std::string>& League::currentCatId() {
    return state.currentCatId;
}
const RankingBoard::Buttons& League::catButtons() {
    return state.catButtons;
}
const RankingBoard::Buttons& League::leagueImagesBts() {
    return state.leagueImagesBts;
}

void League::Reset() {
    // The instance and the button tables go together with the lists, so EnableUI and Init must run
    // again before the picker and the callbacks work.
    state = LeagueState{};
}

void League::RegisterTypes() {
    engine::ComponentRegistry::Register<League>()
        .Method("btCreateLeague", &League::btCreateLeague)
        .Method("btConfirmLeagueCreation", &League::btConfirmLeagueCreation)
        .Method("btDelete", &League::btDelete)
        .Method("btInvite", &League::btInvite)
        .Method("btLeave", &League::btLeave)
        .Method("BackToLeaguesList", &League::BackToLeaguesList)
        .Method("BackToMenu", &League::BackToMenu)
        .Method("BackMethod", &League::BackMethod)
        .Method("SetMode", &League::SetMode);
}

void League::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    btRankCatP_ = fields.GetTemplate("btRankCatP");
    rowTemplate_ = fields.GetTemplate("rowTemplate");
    leagueRowTemplate_ = fields.GetTemplate("leagueRowTemplate");
}

void League::EnableUI() {
    ScreenUI::EnableUI();
    // The screen enabled last is the one that instance() returns.
    state.instance = this;
}

engine::GameObject* League::Part(const std::string& path) const {
    // Takes the first object found at the path. A missing one is logged here, so callers only need
    // to test for null.
    engine::GameObject* object = F(path).Get(0);
    if (!object) engine::Log::Error("League: no " + path);
    return object;
}

ScreenUI* League::Sub(const char* name) const {
    const auto it = screens.find(name);
    // Null stands both for a name that was never registered and for a screen that no longer
    // exists.
    return it == screens.end() ? nullptr : it->second.Get();
}

void League::OpenSub(const char* name) {
    // An unknown screen name is logged and not thrown on, so the server callbacks that open a
    // screen can carry on with their work.
    try {
        OpenScreen(std::string(name));
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("League: ") + e.what());
    }
}

std::string League::PictureOf(const JSON& league) {
    const JSON image = league["image"];
    // The server may send no picture as null, as false or as an empty text; all three give the
    // default.
    if (image.IsNull() || image == false || image.Str().empty()) return DEFAULT_LEAGUE_IMG;
    return image.Str();
}

void League::ShowPicture(engine::GameObject* imageObject, const std::string& name) {
    if (!imageObject) return;
    auto* image = imageObject->GetComponent<engine::Image>();
    if (!image) return;
    const auto& sprites = GameStaticData::leagueSprites();
    auto it = sprites.find(name);
    // A name missing from the sprite table falls back to the default picture. If that is missing
    // too, the image keeps the sprite it had.
    if (it == sprites.end()) it = sprites.find(DEFAULT_LEAGUE_IMG);
    if (it != sprites.end()) image->SetSprite(it->second);
}

// ----- Start-up and opening ------------------------------------------------

void League::Init() {
    League* screen = instance();
    if (!screen) {
        engine::Log::Warning("League.Init: no screen");
        return;
    }
    // The picture picker: the k-th picture of the table on "Icon (k)".
    state.leagueImagesBts.clear();
    engine::GameObject* form = screen->Part(kPictures);
    std::size_t k = 0;
    for (const auto& [name, sprite] : GameStaticData::leagueSprites()) {
        engine::GameObject* icon = FindBelow(form, "Icon (" + std::to_string(k) + ")");
        // Counted before the tests below, so a missing button does not shift the others: without
        // "Icon (1)", the third picture still lands on "Icon (2)".
        ++k;
        auto* button = icon ? icon->GetComponent<ButtonUI>() : nullptr;
        if (!button) {
            engine::Log::Error("League.Init: no picture button for " + name);
            continue;
        }
        if (engine::GameObject* image = icon->FindChild("Image")) {
            if (auto* picture = image->GetComponent<engine::Image>()) picture->SetSprite(sprite);
        }
        // The click comes long after this loop, so the callback gets its own copy of the name.
        const std::string picked = name;
        button->SetClick([picked] {
            Global::Sound("click");
            if (League* league = instance()) league->SelectLeagueImage(picked);
        });
        state.leagueImagesBts[name] = button;
    }

    engine::WeakRef<League> self(screen);
    state.catButtons = RankingBoard::BuildCategoryBar(
        screen->Part(kBarContent), screen->btRankCatP_, [self](const JSON& category) {
            if (League* league = self.Get()) league->ShowRanking(category);
        });
    // The scroll is updated only now, after the bar has received its buttons.
    if (engine::GameObject* bar = screen->Part(kBar)) {
        if (auto* scroll = bar->GetComponent<ScrollUI>()) scroll->UpdateUI(true);
    }
}

void League::Open() {
    try {
        ScreenUI::OpenRootScreen(SCREEN_NAME);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("League: ") + e.what());
    }
}

void League::OpenScreen() {
    // Read before the base class opens the screen, which would make the answer true every time.
    // Opening a screen that is already visible is thus not logged as a new visit.
    const bool wasOpen = isOpen && GetGameObject() && GetGameObject()->IsActiveInHierarchy();
    if (!wasOpen) GlobalLog::LogAnalytics("TelaLigas");
    ScreenUI::OpenScreen();
    // Closes an invitation left from the last visit. This has to precede the fetch, whose reply
    // may open the box again.
    if (ScreenUI* box = Sub(INVITE)) box->CloseScreen();
    // With no mode set, UpdateLeaguesDisplay starts on the participant tab. BackToLeaguesList
    // skips this step, so it returns to the tab last used.
    state.mode.reset();
    ShowAllLeagues();
}

void League::BackMethod() {
    BackToMenu();
}

void League::BackToMenu() {
    Global::Sound("click");
    RankingBoard::OpenMenu();
}

void League::BackToLeaguesList() {
    Global::Sound("click");
    ShowAllLeagues();
}

// ----- The lists -----------------------------------------------------------

void League::ShowAllLeagues() {
    // Offline nothing is requested and the player is sent home.
    if (Server::CheckOffline()) {
        RankingBoard::OpenHome();
        return;
    }
    state.currentLeague = JSON::Null();
    Global::LoadScreen(true);
    engine::WeakRef<League> self(this);
    Server::Call(
        Fn::getLeagues, JSON::Rec({}),
        [self](JSON payload) {
            // Taken down before the screen is tested; otherwise a screen destroyed during the wait
            // would leave the load screen up.
            Global::LoadScreen(false);
            League* screen = self.Get();
            if (!screen) return;
            screen->OpenSub(DISPLAY);
            if (ScreenUI* display = screen->Sub(DISPLAY)) display->ResetScrolls();
            screen->UpdateLeaguesDisplay(payload);
        },
        [](JSON error) {
            Msg::Error(error);
            RankingBoard::OpenHome();
        });
}

void League::UpdateLeaguesDisplay(const JSON& list) {
    // The reply replaces the lists as a whole. One that is not a list counts as zero leagues and
    // leaves all three empty, and a league with any other role is left out.
    state.adminLeagues.clear();
    state.participantLeagues.clear();
    state.inviteLeagues.clear();
    const std::size_t count = list.IsList() ? list.Count() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const JSON league = list[i];
        const JSON type = league["userType"];
        if (type == kAdmin) {
            state.adminLeagues.push_back(league);
        } else if (type == kParticipant) {
            state.participantLeagues.push_back(league);
        } else if (type == kInvite) {
            state.inviteLeagues.push_back(league);
        }
    }
    // Keeps the tab chosen earlier, so the answer to an invitation does not move the player to
    // another one.
    SetMode(state.mode.value_or(kParticipant));
}

void League::SetMode(const std::string& m) {
    state.mode = m;
    UpdateList();
}

void League::UpdateList() {
    // Only "admin" selects the admin tab; any other mode shows the participant list.
    const bool admin = state.mode == kAdmin;
    PaintTab(Part(kAdminTab), admin);
    PaintTab(Part(kParticipantTab), !admin);
    // One invitation is shown at a time, on each rebuild, including a change of tab. With two
    // waiting, answering the first brings a new list, and if the second is still in it the box
    // opens again for that one.
    if (!state.inviteLeagues.empty()) ShowInviteScreen(state.inviteLeagues.front());

    engine::GameObject* list = Part(kList);
    if (!list) return;
    // The old rows go first; otherwise each change of tab would add its rows below the previous
    // ones.
    CoreExtension::ClearChildsImediate(list->GetTransform());
    if (!leagueRowTemplate_) {
        engine::Log::Error("League: no league row template");
        return;
    }
    for (const JSON& league : admin ? state.adminLeagues : state.participantLeagues) {
        engine::GameObject* row = engine::SceneLoader::Instantiate(leagueRowTemplate_, list);
        if (!row) continue;
        ShowPicture(row->FindChild("img"), PictureOf(league));
        if (engine::GameObject* name = row->FindChild("LeagueName")) {
            if (auto* text = name->GetComponent<engine::Text>())
                text->SetText(league["name"].Str());
        }
        if (engine::GameObject* edit = row->FindChild("btEdit")) {
            // Rows share one template, so the edit button is switched on or off for each: only
            // leagues the user administers can be edited.
            edit->SetActive(admin);
            if (auto* button = edit->GetComponent<ButtonUI>()) {
                // The league is captured by value. The loop variable refers into a state list that
                // the next reply clears, while the row can still be clicked.
                button->SetClick([league] {
                    Global::Sound("click");
                    if (League* screen = instance()) screen->EditLeague(league);
                });
            }
        }
        if (auto* button = row->GetComponent<ButtonUI>()) {
            button->SetClick([league] {
                Global::Sound("click");
                if (League* screen = instance()) screen->OpenLeague(league);
            });
        }
    }
    if (engine::GameObject* scroll = Part(kListScroll)) {
        if (auto* view = scroll->GetComponent<ScrollUI>()) view->UpdateUI(true);
    }
}

void League::ShowInviteScreen(const JSON& league) {
    OpenSub(INVITE);
    engine::GameObject* box = Part(kInviteBox);
    if (!box) return;
    if (engine::GameObject* name = box->FindChild("name")) {
        if (auto* text = name->GetComponent<engine::Text>()) text->SetText(league["name"].Str());
    }
    ShowPicture(box->FindChild("Image"), PictureOf(league));
    // The helper borrows the locals by reference because it is used only within this method; the
    // click callback it installs keeps its own league and answer.
    auto bind = [&](const char* child, bool yes) {
        engine::GameObject* object = box->FindChild(child);
        auto* button = object ? object->GetComponent<ButtonUI>() : nullptr;
        if (!button) {
            engine::Log::Error(std::string("League: no invitation button ") + child);
            return;
        }
        button->SetClick([league, yes] {
            Global::Sound("click");
            League* screen = instance();
            if (!screen) return;
            // Closed before the answer is sent, so the reply can open the box afresh for a further
            // invitation.
            if (ScreenUI* invite = screen->Sub(INVITE)) invite->CloseScreen();
            if (yes) {
                screen->AcceptLeague(league);
            } else {
                screen->RefuseLeague(league);
            }
        });
    };
    bind("btYes", true);
    bind("btNo", false);
}

void League::AcceptLeague(const JSON& league) {
    Answer(Fn::acceptLeague, league);
}

void League::RefuseLeague(const JSON& league) {
    Answer(Fn::refuseLeague, league);
}

// Accepting and refusing differ only in the server function called. The reply is used as the full
// new list of leagues, so no second request is needed.
void League::Answer(const char* function, const JSON& league) {
    if (Server::CheckOffline()) {
        RankingBoard::OpenHome();
        return;
    }
    Global::LoadScreen(true);
    engine::WeakRef<League> self(this);
    Server::Call(
        function, JSON::Rec({{"id", league["id"]}}),
        [self](JSON payload) {
            Global::LoadScreen(false);
            if (League* screen = self.Get()) screen->UpdateLeaguesDisplay(payload);
        },
        [](JSON error) {
            Msg::Error(error);
            RankingBoard::OpenHome();
        });
}

// For calls whose reply is not a list of leagues: the payload is ignored and ShowAllLeagues
// fetches the list anew. Unlike Answer, a failure shows the error without opening the home screen.
void League::CallThenReload(const char* function, const JSON& fields) {
    Global::LoadScreen(true);
    engine::WeakRef<League> self(this);
    Server::Call(
        function, fields,
        [self](JSON /*payload*/) {
            Global::LoadScreen(false);
            if (League* screen = self.Get()) screen->ShowAllLeagues();
        },
        [](JSON error) { Msg::Error(error); });
}

}  // namespace vorn
