/*
 * Leads the player out of a match through a chain of sub-screens. ShowResult fills the list of
 * places, btCont hides it and runs the two bonus screens in turn, and the continuation given to
 * ShowResult is called last. ShowRandomCardResult separately shows a card from the server, whose
 * link btCard offers to open. The static entry points find the screen through a weak reference set
 * in Awake. Counters number the shows and the loads of card pictures, so a callback that returns
 * after a newer one has begun does nothing.
 */
#include "client/rooms/Result.h"

#include <exception>
#include <utility>

#include "client/core/ExternalAssets.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/match/Game.h"
#include "client/net/Server.h"
#include "client/rooms/RoomOffline.h"
#include "client/ui/AnimExtensions.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/NewLevelScreen.h"
#include "client/ui/RewardItems.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct ResultState {
    engine::WeakRef<Result> instance;
    std::function<int(int count)> cardDice = [](int count) {
        return engine::Random::Range(0, count);
    };
    std::function<void()> onRetryVersus;
};
ResultState resultState;

}  // namespace

const engine::WeakRef<Result>& Result::instance() {
    return resultState.instance;
}

void Result::SetCardDice(std::function<int(int count)> value) {
    resultState.cardDice = std::move(value);
}

void Result::SetOnRetryVersus(std::function<void()> value) {
    resultState.onRetryVersus = std::move(value);
}

namespace {

constexpr const char* kList = "ResultList";
constexpr const char* kAllCorrect = "AllCorrectScreen";
constexpr const char* kTenVictories = "10VictoriesScreen";
constexpr const char* kCard = "CardResult";

void Click() {
    Global::Sound("click");
}

void OpenRoot(const char* name) {
    try {
        ScreenUI::OpenRootScreen(name);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Result: cannot open ") + name + ": " + e.what());
    }
}

// Only web addresses leave the app: a card's link is data from the server.
bool WebLink(const std::string& link) {
    return link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0;
}

}  // namespace

Result::~Result() = default;

void Result::Reset() {
    resultState.instance.Reset();
    // The default is put back, not an empty function, since ShowRandomCardResult would take card 0
    // each time without dice.
    resultState.cardDice = [](int count) { return engine::Random::Range(0, count); };
    resultState.onRetryVersus = nullptr;
}

void Result::RegisterTypes() {
    engine::ComponentRegistry::Register<Result>()
        .Method("btCont", &Result::btCont)
        .Method("btMenu", &Result::btMenu)
        .Method("btRanking", &Result::btRanking)
        .Method("btRetry", &Result::btRetry)
        .Method("btCard", &Result::btCard);
}

void Result::Awake() {
    resultState.instance = this;
}

ScreenUI* Result::Sub(const char* name) const {
    // Null stands both for a name that is not registered and for a sub-screen that no longer
    // exists.
    auto it = screens.find(name);
    return it == screens.end() ? nullptr : it->second.Get();
}

void Result::OpenSub(const char* name) {
    try {
        OpenScreen(std::string(name));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Result: ") + e.what());
    }
}

void Result::OpenScreen() {
    // Read before the base call. An open flag under an inactive parent does not count as showing,
    // so coming back from there is logged as a new visit.
    const bool wasOpen = isOpen && GetGameObject() && GetGameObject()->IsActiveInHierarchy();
    ScreenUI::OpenScreen();
    if (!wasOpen) Global::LogAnalytics("TelaResultado");
}

void Result::ShowResult(const JSONList& resultList, std::function<void()> cbCont,
                        const JSON& bonusAllCorrect, const JSON& bonus10Victories) {
    Result* screen = resultState.instance.Get();
    if (!screen) {
        engine::Log::Error("ShowResult: no result screen in the scene");
        // Without a screen nobody can press the button to continue, so the continuation runs at
        // once and the flow does not stall.
        if (cbCont) cbCont();
        return;
    }
    // Callbacks still pending from an earlier show carry the old number and return early, so they
    // cannot run the continuation stored next.
    ++screen->shows_;
    screen->cbCont_ = std::move(cbCont);
    // The bonuses are kept in members because they are read after the list's closing clip, long
    // after this call has returned.
    screen->bonusAllCorrect_ = bonusAllCorrect.IsNullRef() ? JSON::Null() : bonusAllCorrect;
    screen->bonus10Victories_ = bonus10Victories.IsNullRef() ? JSON::Null() : bonus10Victories;
    // While this is false the back key and btCard do nothing, so the list is left through its own
    // button.
    screen->cardShown_ = false;
    screen->OpenSub(kList);
    CoreExtension::Anim(screen->Sub(kList), "ShowResultList");
    // Lines past the end of the results are visited too, with a null entry, so that rows of a
    // longer earlier list disappear.
    for (int k = 0; k < LINES; ++k) {
        const auto at = static_cast<std::size_t>(k);
        screen->FillLine(k, at < resultList.size() ? &resultList[at] : nullptr);
    }
    screen->contBound_ = true;
    OpenRoot(SCREEN);
}

void Result::FillLine(int k, const JSON* entry) {
    engine::RectTransform* line = nullptr;
    // A missing row is logged and given up by itself; the caller goes on with the next one.
    try {
        line = C("ResultList/list/itemResult (" + std::to_string(k) + ")");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Result: ") + e.what());
        return;
    }
    engine::GameObject* object = line->GetGameObject();
    if (auto* group = object->GetComponent<engine::CanvasGroup>())
        group->SetAlpha(entry ? 1.f : 0.f);
    // An unused row is just transparent and keeps its old texts, which are overwritten when it is
    // used again.
    if (!entry) return;
    auto text = [object](const char* child, const std::string& value) {
        if (engine::GameObject* found = object->FindChild(child)) {
            if (auto* t = found->GetComponent<engine::Text>()) t->SetText(value);
        }
    };
    const std::int64_t score = (*entry)["score"].AsLong();
    std::string scoreText = std::to_string(score);
    // A score of 7 reads "7X3=21" in a versus match and "7" in other modes.
    if (Game::roomMode() == "VERSUS") scoreText += "X3=" + std::to_string(3 * score);
    text("pos", std::to_string(k + 1) + "º");
    text("score", scoreText);
    text("name", (*entry)["name"].Str());
    if (engine::GameObject* thumb = object->FindChild("thumb")) {
        GlobalPictures::SetThumb(thumb->GetTransform(), *entry);
    }
}

void Result::btCont() {
    // Each show allows one press. A second press during the closing clip would otherwise start the
    // bonus chain twice.
    if (!contBound_) return;
    contBound_ = false;
    Click();
    // The callbacks hold a weak reference and the show's number, not a bare pointer, because the
    // screen may be destroyed or shown again before a clip ends. Each step repeats the check,
    // since a whole bonus clip can pass between two of them.
    const std::uint64_t show = shows_;
    engine::WeakRef<Result> self(this);
    CoreExtension::Anim(Sub(kList), "HideResultList", [self, show](bool) {
        Result* screen = self.Get();
        if (!screen || screen->shows_ != show) return;
        screen->ShowBonusAllCorrect(screen->bonusAllCorrect_, [self, show] {
            Result* s = self.Get();
            if (!s || s->shows_ != show) return;
            s->ShowBonus10Victories(s->bonus10Victories_, [self, show] {
                Result* r = self.Get();
                if (!r || r->shows_ != show) return;
                // Moved out and cleared before the call: the continuation may itself call
                // ShowResult, and clearing afterwards would wipe the one just stored.
                auto cont = std::move(r->cbCont_);
                r->cbCont_ = nullptr;
                if (cont) cont();
            });
        });
    });
}

void Result::ShowBonusAllCorrect(const JSON& bonusAllCorrect, std::function<void()> cb) {
    // No bonus means no clip to wait for, so the next step is called directly and the chain goes
    // on.
    if (bonusAllCorrect.IsNullRef() || !bonusAllCorrect.IsMap()) {
        if (cb) cb();
        return;
    }
    // A missing label is logged and the bonus still plays, because the next step hangs on the end
    // of its clip.
    try {
        C<engine::Text>("AllCorrectScreen/medal/Text")
            ->SetText(std::to_string(bonusAllCorrect["score"].AsLong()));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Result: ") + e.what());
    }
    Global::Wait(BONUS_SOUND_DELAY, [] { Global::Sound("bonus"); });
    OpenSub(kAllCorrect);
    CoreExtension::Anim(Sub(kAllCorrect), "AllCorrectScreen", [cb = std::move(cb)](bool) {
        if (cb) cb();
    });
}

void Result::ShowBonus10Victories(const JSON& bonus10Victories, std::function<void()> cb) {
    if (bonus10Victories.IsNullRef() || !bonus10Victories.IsMap()) {
        if (cb) cb();
        return;
    }
    try {
        C<engine::Text>("10VictoriesScreen/items/circleScore/Text")
            ->SetText(std::to_string(bonus10Victories["score"].AsLong()));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Result: ") + e.what());
    }
    if (ScreenUI* sub = Sub(kTenVictories)) {
        if (engine::GameObject* items = sub->GetGameObject()->FindChild("items")) {
            // The power-up entries are switched off first, recognised by the start of their names,
            // so that those of an earlier bonus do not stay beside the new ones.
            for (engine::GameObject* child : items->GetChildren()) {
                if (child->GetName().rfind("PowerUp (", 0) == 0) child->SetActive(false);
            }
            if (bonus10Victories["items"].IsMap()) {
                RewardItems::Show(items, bonus10Victories["items"], {200.f, false});
            }
        }
    }
    Global::Sound("10vitorias");
    OpenSub(kTenVictories);
    CoreExtension::Anim(Sub(kTenVictories), "10VictoriesScreen", [cb = std::move(cb)](bool) {
        if (cb) cb();
    });
}

void Result::ShowRandomCardResult() {
    // The card waits for the message box and then for the new level check. The screen is looked up
    // in the innermost callback because it may have gone while those were showing.
    Msg::AfterMsg([] {
        NewLevelScreen::CheckNewLevel([] {
            Result* screen = resultState.instance.Get();
            if (!screen) {
                engine::Log::Error("ShowRandomCardResult: no result screen in the scene");
                OpenRoot("Home");
                return;
            }
            const JSON cards = Server::cards();
            // Anything but a list counts as no cards.
            const int count = cards.IsList() ? static_cast<int>(cards.Count()) : 0;
            if (count == 0) {
                engine::Log::Warning(CARDS_PROBLEM);
                // The card screen opens even without a card, so the player still gets a screen
                // that the back key can leave.
                screen->ShowCardResult(JSON::Null());
                return;
            }
            int pick = resultState.cardDice ? resultState.cardDice(count) : 0;
            // The dice can be replaced through SetCardDice, so the answer is checked before it is
            // used as an index.
            if (pick < 0 || pick >= count) pick = 0;
            screen->ShowCardResult(cards.As<JSONList>()[static_cast<std::size_t>(pick)]);
        });
    });
}

void Result::ShowCardResult(const JSON& card) {
    // From here on Null is the single mark for "no card": it gives the white picture and makes
    // btCard do nothing.
    card_ = card.IsNullRef() || !card.IsMap() ? JSON::Null() : card;
    cardShown_ = true;
    OpenSub(kCard);
    OpenRoot(SCREEN);
    CoreExtension::Anim(Sub(kCard), "ShowCardResult");
    engine::RawImage* image = nullptr;
    try {
        image = C<engine::RawImage>("CardResult/Image");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Result: ") + e.what());
        return;
    }
    const auto white = GameStaticData::whiteTex();
    const std::string address = card_.IsNull() ? std::string() : card_["image"].Str();
    // There are three cases: no address shows plain white, an address that is not a resource path
    // is loaded as a URL, and a resource path goes on to ExternalAssets below.
    if (address.empty() || !ExternalAssets::IsValidResourcePath(address)) {
        GlobalPictures::SetImgUrl(image, address.empty() ? std::nullopt : std::optional(address),
                                  white);
        return;
    }
    // A server resource: the catalogue prefetched it to the disk cache, so
    // it shows without the network too.
    GlobalPictures::SetImgUrl(image, std::nullopt, white);
    // Counted apart from shows_, since one card may follow another without a new list. If load 2
    // starts before load 1 has answered, the texture of load 1 is dropped.
    const std::uint64_t shown = ++cardShows_;
    engine::WeakRef<Result> self(this);
    ExternalAssets::GetResourceImage(
        address,
        [self, shown](std::shared_ptr<const engine::Texture> texture) {
            Result* screen = self.Get();
            if (!screen || screen->cardShows_ != shown || !texture) return;
            try {
                screen->C<engine::RawImage>("CardResult/Image")->SetTexture(std::move(texture));
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("Result: ") + e.what());
            }
        },
        false);
}

void Result::btCard() {
    if (!cardShown_ || card_.IsNull()) return;
    // Copied into the callback, so the answer to the question does not depend on card_ or on this
    // screen still being there.
    const std::string link = card_["link"].Str();
    // The link is tested after the player agrees; one that fails WebLink is logged and nothing
    // opens.
    Msg::Confirm(
        "", card_["description"].Str(),
        [link] {
            if (WebLink(link)) {
                engine::Device::OpenUrl(link);
            } else {
                engine::Log::Warning("Result: a card's link that is not a web address: " + link);
            }
        },
        {}, std::string("ASSISTIR"), std::string("FECHAR"));
}

void Result::BackMethod() {
    // Ignored while the list or a bonus shows, as going to the menu from there would skip the
    // continuation.
    if (cardShown_) btMenu();
}

void Result::btMenu() {
    Click();
    OpenRoot("Home");
}

void Result::btRanking() {
    Click();
    OpenRoot("Ranking");
}

void Result::btRetry() {
    Click();
    if (Game::roomMode() == "VERSUS") {
        // Starting a versus match is left to the function set from outside; without one the player
        // goes to "Home" and does not fall through to the offline room below.
        if (resultState.onRetryVersus) {
            resultState.onRetryVersus();
        } else {
            engine::Log::Warning("Result: nothing starts a versus match here");
            OpenRoot("Home");
        }
        return;
    }
    RoomOffline* room = Room::offlineRoom();
    if (!room) {
        engine::Log::Error("Result: no offline room");
        OpenRoot("Home");
        return;
    }
    // The same category and round count as the match just played.
    room->EnterRoom(room->category["id"].AsInt(), "");
}

}  // namespace vorn
