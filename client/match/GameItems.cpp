// The match screen's item phase: the item buttons with their icons and
// counts, choosing an item and its target, going back, and sending the
// choice to the room when the player does or the item countdown runs out.

#include "client/match/Game.h"
#include "client/match/GameMatchState.h"

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/match/Room.h"
#include "client/net/Server.h"
#include "client/ui/AnimExtensions.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace vorn {

namespace {

// This item's button sits in the options panel, not in the items list, so both loops over the list
// skip it.
constexpr const char* kUnfreeze = "Descongelar";

void SetItemIcon(engine::GameObject* icon, const std::string& name) {
    auto* image = icon ? icon->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    const auto sprite = GameStaticData::itemsSprites().find(name);
    if (sprite != GameStaticData::itemsSprites().end()) image->SetSprite(sprite->second);
}

void SetItemCount(engine::GameObject* button, const std::string& count) {
    Fhelper counter = Fhelper::f("PowerUp/Image/Text", button);
    if (counter.Count() == 1) counter.text(count);
}

}  // namespace

// Only the names in the user's items matter here; the buttons show "-" until UpdateItemsNum brings
// the round's counts. A value that is not a map skips the list but still readies the button in the
// options panel.
void Game::PrepareItemButtons() {
    const JSON userItems = Server::user()["items"];
    if (const auto map = userItems.AsMap()) {
        for (const auto& [name, count] : *map) {
            if (name == kUnfreeze) continue;
            // The item's name doubles as its object's name under items/list/list, so a new item
            // needs a button named exactly like it.
            const Fhelper found = Fhelper::f("items/list/list/" + name, GetGameObject());
            engine::GameObject* button = found.Get(0);
            if (!button) {
                engine::Log::Warning("Game: no item button \"" + name + "\"");
                continue;
            }
            SetItemIcon(button->FindChild("PowerUp"), name);
            SetItemCount(button, "-");
        }
    }
    engine::GameObject* unfreeze =
        Fhelper::f("options/btDescongelar/Descongelar", GetGameObject()).Get(0);
    SetItemIcon(unfreeze ? unfreeze->FindChild("PowerUp") : nullptr, kUnfreeze);
    SetItemCount(unfreeze, "-");
}

void Game::UpdateItemsNum(const JSON& it) {
    // Stored before the map check because ClickItem tests its counts against this value, not
    // against the text shown.
    match.items = it;
    const auto map = it.AsMap();
    if (!map) return;
    for (const auto& [name, count] : *map) {
        if (name == kUnfreeze) continue;
        SetItemCount(Fhelper::f("items/list/list/" + name, GetGameObject()).Get(0),
                     std::to_string(count.AsLong()));
    }
}

void Game::ShowItems() {
    if (!CheckState(GameState::NEWROUND, true)) return;
    match.state = GameState::SELECT_ITEM;
    // The other two panels are hidden before the items appear, as they may still be up from the
    // round before.
    HideAtOnce(optionsAnim.Get());
    HideAtOnce(itemsUsesAnim.Get());
    ShowQuestion(match.newRoundResp["question"].Str());
    UpdateItemsNum(match.newRoundResp["items"]);
    CoreExtension::Anim(itemsAnim.Get(), "ShowItems");
    // The length and the start time together define the countdown; ShowOptions later overwrites
    // both with the answer time's.
    match.totalCounter = match.newRoundResp["timeToItems"].AsFloat();
    match.counterStartTime = static_cast<float>(GetTimeInSecs());
}

void Game::ClickItem(const std::string& itemName) {
    if (!CheckState(GameState::SELECT_ITEM, false)) return;
    // An item whose count is zero is ignored without a sound, and the earlier choice stays as it
    // was.
    if (match.items[itemName].AsLong() <= 0) return;
    Global::Sound("click");
    match.selectedItem = itemName;
    // A target picked for the previous item must not travel with this one.
    match.selectedTarget.clear();
    engine::GameObject* root = GetGameObject();
    SetItemIcon(Fhelper::f("items/itemUser/item", root).Get(0), itemName);
    // The target's picture waits for the target.
    if (auto* thumb = Fhelper::f("items/itemUser/thumbTarget", root).Get(0))
        thumb->SetActive(false);
    const ItemTypes* kind = GameStaticData::itemsTypes.get(itemName);
    // An item with no known type goes the same way as SELF and ALL, without a target step.
    if (kind && *kind == ItemTypes::TARGET) {
        SetItemIcon(Fhelper::f("items/chooseTarget/item", root).Get(0), itemName);
        CoreExtension::Anim(itemsAnim.Get(), "ChooseTarget");
    } else {
        CoreExtension::Anim(itemsAnim.Get(), "SelectItem");
    }
}

void Game::ClickItemTarget(int numTarget) {
    if (!CheckState(GameState::SELECT_ITEM, false)) return;
    // numTarget is the player's place in room->users, the same number CreatePlayersUI bound to the
    // seat's button. The list is read at the time of the tap, so the range is checked against its
    // present size.
    if (!match.room || numTarget < 0 || numTarget >= static_cast<int>(match.room->users.size())) {
        return;
    }
    const JSON& player = match.room->users[static_cast<std::size_t>(numTarget)];
    // A player who left keeps a greyed seat on the circle, so the tap has to be refused here.
    if (!player["on"].AsBool()) return;
    Global::Sound("click");
    match.selectedTarget = player["id"].Str();
    if (auto* thumb = Fhelper::f("items/itemUser/thumbTarget", GetGameObject()).Get(0)) {
        thumb->SetActive(true);
        if (auto* raw = thumb->GetComponent<engine::RawImage>()) {
            GlobalPictures::SetImgUrl(raw, player["thumbnail"].AsString(),
                                      GameStaticData::defaultUserThumb());
        }
    }
    CoreExtension::Anim(itemsAnim.Get(), "SelectItemTarget");
}

void Game::BackItem() {
    if (!CheckState(GameState::SELECT_ITEM, false)) return;
    Global::Sound("click");
    // Both are cleared so that a countdown ending now makes SendItem pass empty strings instead of
    // the abandoned choice.
    match.selectedItem.clear();
    match.selectedTarget.clear();
    CoreExtension::Anim(itemsAnim.Get(), "ShowItems");
}

void Game::SendItem() {
    if (!CheckState(GameState::SELECT_ITEM, false)) return;
    // The state moves before the room is told, so when a tap and the timeout both call this, the
    // second finds ITEM_SENDING and is turned away. ExecuteItems expects this state next, and it
    // is set even with no room.
    match.state = GameState::ITEM_SENDING;
    if (match.room) match.room->SendItem(match.selectedItem, match.selectedTarget);
}

}  // namespace vorn
