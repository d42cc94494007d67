/*
 * Shows the ranking of one category at a time and asks the server for it when the category
 * changes. LoadFields and EnableUI have to run before InitCategoriesTopBar, which takes the button
 * template and the screen from the file's shared state; the buttons it builds lead back to
 * ShowRanking. ShowRanking records the chosen id, hides the list and sends the request, and the
 * answer reaches FillRanking only while that id is still the current one. Building buttons and
 * rows is left to RankingBoard.
 */
#include "client/social/Ranking.h"

#include <stdexcept>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/GlobalLog.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/ui/ScrollUI.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/input/PointerEventData.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

constexpr const char* kBarContent = "topBar/Scroll/ScrollContent";
constexpr const char* kBar = "topBar/Scroll";
constexpr const char* kScroll = "Scroll";
constexpr const char* kArea = "Scroll/ScrollContent/areaRank";
constexpr const char* kTitle = "Scroll/ScrollContent/title";

// The state behind the accessors of the same names.
struct RankingState {
    engine::WeakRef<Ranking> instance;
    std::optional<std::string> currentCatId;
    RankingBoard::Buttons catButtons;
    RankingBoard::Template btRankCatP;
};
// One state for the whole program, since the static accessors have to work without a screen
// object. The screen itself is held weakly, so instance() can return null.
RankingState state;

}  // namespace

Ranking::~Ranking() = default;

Ranking* Ranking::instance() {
    return state.instance.Get();
}
const std::optional<std::string>& Ranking::currentCatId() {
    return state.currentCatId;
}
const RankingBoard::Buttons& Ranking::catButtons() {
    return state.catButtons;
}
const RankingBoard::Template& Ranking::btRankCatP() {
    return state.btRankCatP;
}

// Drops the screen reference along with the bar's buttons and template. instance() stays null
// until EnableUI runs again, and the template is empty until LoadFields does.
void Ranking::Reset() {
    state = RankingState{};
}

void Ranking::RegisterTypes() {
    engine::ComponentRegistry::Register<Ranking>()
        .Method("BackToMenu", &Ranking::BackToMenu)
        .Method("BackMethod", &Ranking::BackMethod);
}

// The button template goes to the static state because the static InitCategoriesTopBar needs it;
// the row template stays with the screen that fills the rows.
void Ranking::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    state.btRankCatP = fields.GetTemplate("btRankCatP");
    rowTemplate_ = fields.GetTemplate("rowTemplate");
}

void Ranking::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
}

// Looks a part up by its path under the screen and logs the path when nothing is there. The result
// can be null, and the callers either test it or pass it to a RankingBoard function that accepts
// null.
engine::GameObject* Ranking::Part(const char* path) const {
    engine::GameObject* object = F(path).Get(0);
    if (!object) engine::Log::Error(std::string("Ranking: no ") + path);
    return object;
}

// Builds the bar from the categories known at the time of the call, so calling it before they are
// loaded gives an empty bar. Calling it again replaces the buttons.
void Ranking::InitCategoriesTopBar() {
    Ranking* screen = instance();
    if (!screen) {
        engine::Log::Warning("Ranking.InitCategoriesTopBar: no screen");
        return;
    }
    // The buttons' click handlers keep this reference, so a click after the screen is destroyed
    // does nothing.
    engine::WeakRef<Ranking> self(screen);
    state.catButtons = RankingBoard::BuildCategoryBar(screen->Part(kBarContent), state.btRankCatP,
                                                      [self](const JSON& category) {
                                                          if (Ranking* ranking = self.Get())
                                                              ranking->ShowRanking(category);
                                                      });
    // The bar's content has just been replaced, so its scroll is updated to match.
    if (engine::GameObject* bar = screen->Part(kBar)) {
        if (auto* scroll = bar->GetComponent<ScrollUI>()) scroll->UpdateUI(true);
    }
}

void Ranking::Open() {
    // An unknown screen name arrives as std::out_of_range; it is logged here and does not reach
    // the menu entry that called.
    try {
        ScreenUI::OpenRootScreen(SCREEN_NAME);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Ranking: ") + e.what());
    }
}

void Ranking::OpenScreen() {
    // Read before the base class opens the screen, because afterwards a first opening would look
    // like a repeated one and the analytics event would not be sent.
    const bool wasOpen = isOpen && GetGameObject() && GetGameObject()->IsActiveInHierarchy();
    ResetScrolls();
    if (!wasOpen) GlobalLog::LogAnalytics("TelaRanking");
    ScreenUI::OpenScreen();
    // Forgetting the shown category forces a new request: if "0" was shown last, ShowRanking would
    // otherwise return early and the old rows would stay.
    state.currentCatId.reset();
    ShowRanking(RankingBoard::Category("0"));
}

// The id is recorded before the request goes out, so a second tap on the same category sends
// nothing. Tapping "1" and then "2" sends two requests, and the answer for "1" is dropped because
// the current id is "2".
void Ranking::ShowRanking(const JSON& category) {
    const std::string id = category["id"].Str();
    if (state.currentCatId == id) return;
    state.currentCatId = id;
    if (engine::GameObject* scroll = Part(kScroll)) {
        if (auto* background = scroll->GetComponent<engine::Image>()) {
            // Categories missing from the colour table keep the background of the one shown
            // before.
            if (auto it = GameStaticData::categoryColors().find(id);
                it != GameStaticData::categoryColors().end()) {
                background->SetColor(it->second);
            }
        }
    }
    // Keeps the previous category's rows from showing under the new title; the alpha returns to 1
    // when the answer is filled in.
    RankingBoard::SetAreaAlpha(Part(kArea), 0.f);
    RankingBoard::MarkSelected(state.catButtons, id);
    if (engine::GameObject* title = Part(kTitle)) {
        if (auto* text = title->GetComponent<engine::Text>()) text->SetText(category["name"].Str());
    }

    Global::LoadScreen(true);
    engine::WeakRef<Ranking> self(this);
    Server::Call(
        Fn::ranking, JSON::Rec({{"categoryId", id}}),
        [self, id](JSON payload) {
            // Done before the checks, so the overlay also goes away when the answer is dropped.
            Global::LoadScreen(false);
            Ranking* screen = self.Get();
            // An answer for a category left meanwhile would show under the
            // wrong title.
            if (!screen || state.currentCatId != id) return;
            screen->FillRanking(payload["ranking"], payload["me"]);
        },
        [](JSON error) {
            Msg::Error(error);
            RankingBoard::OpenHome();
        });
}

// RankingBoard fills the rows first; the scroll is updated afterwards because their number may
// differ from the last category's.
void Ranking::FillRanking(const JSON& ranking, const JSON& me) {
    RankingBoard::FillRanking(Part(kArea), rowTemplate_, ranking, me);
    if (engine::GameObject* scroll = Part(kScroll)) {
        if (auto* view = scroll->GetComponent<ScrollUI>()) view->UpdateUI(true);
    }
}

// Acts only when both a horizontal and a vertical scroll are current and the horizontal one is
// moving and belongs to the category bar. A vertical drag without a swipe on the bar is left
// alone.
void Ranking::Update() {
    if (!isOpen) return;
    ScrollUI* horizontal = ScrollUI::currentHorizontalScroll().Get();
    ScrollUI* vertical = ScrollUI::currentVerticalScroll().Get();
    if (!horizontal || !vertical || !horizontal->onScroll) return;
    engine::GameObject* bar = Part(kBar);
    if (!bar || horizontal->GetGameObject() != bar) return;
    // The vertical drag is dropped: no motion, no coasting, and its axis is
    // free for the next finger.
    const int pointer = vertical->pointerId;
    vertical->onScroll = false;
    vertical->scrollSpeed = 0.f;
    vertical->amountScrolled = 0.f;
    engine::PointerEventData release(pointer);
    vertical->OnPointerUp(release);
    vertical->pointerId = ScrollUI::kNoPointer;
}

void Ranking::BackMethod() {
    BackToMenu();
}

void Ranking::BackToMenu() {
    Global::Sound("click");
    RankingBoard::OpenMenu();
}

}  // namespace vorn
