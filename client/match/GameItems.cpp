// The match screen's item phase as far as the round flow needs it: the item
// buttons with their icons and counts, the phase's start and end, and the
// start of the item uses.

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

namespace vorn {

namespace {

constexpr const char* kUnfreeze = "Descongelar";

void SetItemIcon(engine::GameObject* button, const std::string& name) {
    engine::GameObject* icon = button ? button->FindChild("PowerUp") : nullptr;
    if (!icon) return;
    if (auto* image = icon->GetComponent<engine::Image>()) {
        const auto sprite = GameStaticData::itemsSprites().find(name);
        if (sprite != GameStaticData::itemsSprites().end()) image->SetSprite(sprite->second);
    }
}

void SetItemCount(engine::GameObject* button, const std::string& count) {
    Fhelper counter = Fhelper::f("PowerUp/Image/Text", button);
    if (counter.Count() == 1) counter.text(count);
}

}  // namespace

void Game::PrepareItemButtons() {
    const JSON userItems = Server::user()["items"];
    if (const auto map = userItems.AsMap()) {
        for (const auto& [name, count] : *map) {
            if (name == kUnfreeze) continue;
            const Fhelper found = Fhelper::f("items/list/list/" + name, GetGameObject());
            engine::GameObject* button = found.Get(0);
            if (!button) {
                engine::Log::Warning("Game: no item button \"" + name + "\"");
                continue;
            }
            SetItemIcon(button, name);
            SetItemCount(button, "-");
        }
    }
    engine::GameObject* unfreeze =
        Fhelper::f("options/btDescongelar/Descongelar", GetGameObject()).Get(0);
    SetItemIcon(unfreeze, kUnfreeze);
    SetItemCount(unfreeze, "-");
}

void Game::UpdateItemsNum(const JSON& it) {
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
    HideAtOnce(optionsAnim.Get());
    HideAtOnce(itemsUsesAnim.Get());
    ShowQuestion(match.newRoundResp["question"].Str());
    UpdateItemsNum(match.newRoundResp["items"]);
    CoreExtension::Anim(itemsAnim.Get(), "ShowItems");
    match.totalCounter = match.newRoundResp["timeToItems"].AsFloat();
    match.counterStartTime = static_cast<float>(GetTimeInSecs());
}

void Game::SendItem() {
    if (!CheckState(GameState::SELECT_ITEM, false)) return;
    match.state = GameState::ITEM_SENDING;
    if (match.room) match.room->SendItem(match.selectedItem, match.selectedTarget);
}

void Game::ExecuteItems(const JSON& itemsUses) {
    GlobalLog::log("ExecuteItems", itemsUses);
    if (match.state == GameState::SELECT_ITEM) {
        engine::Log::Warning("Maybe be because it did not had time to send his item !");
    } else if (!CheckState(GameState::ITEM_SENDING, true)) {
        return;
    }
    match.state = GameState::SHOW_ITEMS_USES;
    CoreExtension::Anim(itemsAnim.Get(), "HideItems");
    HideAtOnce(optionsAnim.Get());
    if (itemsUses.Count() == 0) return;

    for (const Seat& seat : seats_) ResetPlayerIco(seat.uses.Get());
    if (engine::RectTransform* flying = Path("itemsUses/item")) {
        flying->SetLocalScale({0.f, 0.f, 1.f});
    }
    CoreExtension::Anim(itemsUsesAnim.Get(), "ShowItemsUses");
}

}  // namespace vorn
