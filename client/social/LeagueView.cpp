// One league in the League screen: its card, its ranking per category, and
// the administrator's and participants' actions.

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/social/League.h"
#include "client/social/LeagueState.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/SearchUserScreen.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

constexpr const char* kCard = "LeagueRanking/Scroll/ScrollContent/top";
constexpr const char* kScroll = "LeagueRanking/Scroll";
constexpr const char* kArea = "LeagueRanking/Scroll/ScrollContent/areaRank";
constexpr const char* kTitle = "LeagueRanking/Scroll/ScrollContent/title";

// Does nothing when the root, the child or its Text is missing, so a layout without one of these
// labels still works.
void SetText(engine::GameObject* root, const char* child, const std::string& value) {
    engine::GameObject* object = root ? root->FindChild(child) : nullptr;
    if (auto* text = object ? object->GetComponent<engine::Text>() : nullptr) text->SetText(value);
}

}  // namespace

// Fills the card from the record already at hand, then opens the ranking screen and asks the
// server for category "0". The league is stored first because ShowRanking reads its id from the
// shared state.
void League::OpenLeague(const JSON& league) {
    LeagueState& state = LeagueData();
    state.currentLeague = league;
    if (engine::GameObject* card = Part(kCard)) {
        ShowPicture(card->FindChild("Image"), PictureOf(league));
        SetText(card, "name", league["name"].Str());
        SetText(card, "description", league["description"].Str());
        // The two option groups follow the user's role in this league: "admin" shows the first,
        // "participant" the second, and another value hides both.
        if (engine::GameObject* admin = card->FindChild("admin_opcs")) {
            admin->SetActive(league["userType"] == "admin");
        }
        if (engine::GameObject* user = card->FindChild("user_opcs")) {
            user->SetActive(league["userType"] == "participant");
        }
    }
    OpenSub(RANKING);
    if (ScreenUI* ranking = Sub(RANKING)) ranking->ResetScrolls();
    // Without this, a league opened while "0" is still the recorded category would hit the early
    // return in ShowRanking and keep the previous league's rows.
    state.currentCatId.reset();
    ShowRanking(RankingBoard::Category("0"));
}

// Records the category, restyles the screen at once and requests the rows; they appear later
// through FillRanking. The category bar's marks are updated here too, so callers need not touch
// them.
void League::ShowRanking(const JSON& category) {
    LeagueState& state = LeagueData();
    const std::string id = category["id"].Str();
    if (state.currentCatId == id) return;
    state.currentCatId = id;
    if (engine::GameObject* scroll = Part(kScroll)) {
        if (auto* background = scroll->GetComponent<engine::Image>()) {
            // A category without a colour of its own leaves the background as it was.
            if (auto it = GameStaticData::categoryColors().find(id);
                it != GameStaticData::categoryColors().end()) {
                background->SetColor(it->second);
            }
        }
    }
    // Hides the old rows while the request runs; RankingBoard::FillRanking sets the alpha back to
    // 1 when the new ones are in.
    RankingBoard::SetAreaAlpha(Part(kArea), 0.f);
    RankingBoard::MarkSelected(state.catButtons, id);
    if (engine::GameObject* title = Part(kTitle)) {
        if (auto* text = title->GetComponent<engine::Text>()) text->SetText(category["name"].Str());
    }

    // Taken now and compared again in the answer. If league 5 is asked for and league 8 is open
    // when the answer arrives, the ids differ and league 5's rows are not drawn.
    const JSON leagueId = state.currentLeague["id"];
    Global::LoadScreen(true);
    // The screen may be destroyed before the answer comes, so the callback holds a weak reference
    // and not `this`.
    engine::WeakRef<League> self(this);
    Server::Call(
        Fn::ranking, JSON::Rec({{"categoryId", id}, {"leagueId", leagueId}}),
        [self, id, leagueId](JSON payload) {
            // Comes before the check below, so that a dropped answer also takes the overlay down.
            Global::LoadScreen(false);
            League* screen = self.Get();
            const LeagueState& now = LeagueData();
            // An answer for a category or league left meanwhile is dropped.
            if (!screen || now.currentCatId != id || !(now.currentLeague["id"] == leagueId)) return;
            screen->FillRanking(payload["ranking"], payload["me"]);
        },
        [](JSON error) {
            Msg::Error(error);
            RankingBoard::OpenHome();
        });
}

void League::FillRanking(const JSON& ranking, const JSON& me) {
    RankingBoard::FillRanking(Part(kArea), rowTemplate_, ranking, me);
    // The number of visible rows may have changed, so the scroll is updated after they are filled.
    if (engine::GameObject* scroll = Part(kScroll)) {
        if (auto* view = scroll->GetComponent<ScrollUI>()) view->UpdateUI(true);
    }
}

void League::btDelete() {
    Global::Sound("click");
    // The id is read before the question is shown, so the confirmation applies to the league that
    // was open at the click, even if the current league changes meanwhile.
    const JSON id = LeagueData().currentLeague["id"];
    engine::WeakRef<League> self(this);
    Msg::Confirm("Deletar Liga", "Está certo disso?", [self, id] {
        if (League* screen = self.Get())
            screen->CallThenReload(Fn::deleteLeague, JSON::Rec({{"id", id}}));
    });
}

void League::btLeave() {
    Global::Sound("click");
    // Fixed at the click, as in btDelete; the weak reference makes a confirmation after the screen
    // is gone do nothing.
    const JSON id = LeagueData().currentLeague["id"];
    engine::WeakRef<League> self(this);
    Msg::Confirm("Sair da liga", "Está certo disso?", [self, id] {
        if (League* screen = self.Get())
            screen->CallThenReload(Fn::leaveLeague, JSON::Rec({{"id", id}}));
    });
}

// Opens the user search with a filter built from the league's id, such as "notInLeague_7" for id
// "7", then sends the chosen users in one call. The callbacks use only the id, not the screen, so
// they hold no reference to it.
void League::btInvite() {
    Global::Sound("click");
    const JSON id = LeagueData().currentLeague["id"];
    SearchUserScreen::OpenSearch(
        "Convidar jogadores", "notInLeague_" + id.Str(), [id](const std::vector<std::string>& ids) {
            // Nobody chosen: no overlay and no request.
            if (ids.empty()) return;
            JSONList list;
            for (const std::string& user : ids) list.push_back(JSON(user));
            Global::LoadScreen(true);
            Server::Call(
                Fn::inviteToLeague, JSON::Rec({{"id", id}, {"userIds", JSON(std::move(list))}}),
                [](JSON /*payload*/) {
                    Global::LoadScreen(false);
                    Msg::Alert("", "Convites enviados com sucesso!");
                },
                [](JSON error) { Msg::Error(error); });
        });
}

}  // namespace vorn
