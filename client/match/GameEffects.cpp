// The effects the round's items leave on the local player's answer phase:
// balloons to pop over the options, and the freeze with its unfreeze
// button.

#include "client/match/Game.h"
#include "client/match/GameMatchState.h"

#include "client/core/Global.h"
#include "client/match/Room.h"
#include "client/ui/AnimExtensions.h"
#include "client/ui/ButtonUI.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimationState.h"
#include "engine/platform/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace vorn {

namespace {

// One name serves as the button's object name, the key of its count in match.items and the item
// sent to the room, so it has to match in all three places.
constexpr const char* kUnfreeze = "Descongelar";
// The last balloon's pop plays this long before the layer goes.
constexpr float kLastPopSeconds = 0.2f;
// The balloons bob from a random point of their loop.
constexpr float kIdleSpread = 100.f;

void SetLayerAlpha(engine::GameObject* layer, float alpha) {
    // A missing layer or canvas group is passed over, so callers can hand in the result of
    // OptionsLayer untested.
    auto* group = layer ? layer->GetComponent<engine::CanvasGroup>() : nullptr;
    if (group) group->SetAlpha(alpha);
}

}  // namespace

engine::GameObject* Game::OptionsLayer(const char* name) const {
    engine::GameObject* options = optionsAnim ? optionsAnim->GetGameObject() : nullptr;
    return options ? options->FindChild(name) : nullptr;
}

void Game::ShowBaloes() {
    engine::GameObject* layer = OptionsLayer("baloes");
    if (!layer) return;
    SetLayerAlpha(layer, 1.f);
    const std::vector<engine::GameObject*> balloons = layer->GetChildren();
    balloonsToPop_ = static_cast<int>(balloons.size());
    // Captured by value. ShowOptions raises optionsRound_, so a click or a wait left over from an
    // earlier answer phase no longer matches and does nothing.
    const std::uint64_t round = optionsRound_;
    engine::WeakRef<Game> self(this);
    for (engine::GameObject* balloon : balloons) {
        balloon->SetActive(true);
        if (auto* player = balloon->GetComponent<engine::AnimationPlayer>()) {
            player->Play("BalaoIdle");
            if (engine::AnimationState* idle = player->GetState("BalaoIdle")) {
                idle->SetTime(engine::Random::Range(0.f, kIdleSpread));
            }
        }
        engine::GameObject* full = balloon->FindChild("full");
        auto* button = full ? full->GetComponent<ButtonUI>() : nullptr;
        if (!button) continue;
        engine::WeakRef<engine::GameObject> popped(balloon);
        button->SetClick([self, popped, round] {
            Game* screen = self.Get();
            engine::GameObject* which = popped.Get();
            if (!screen || !which || screen->optionsRound_ != round) return;
            if (engine::GameObject* hit = which->FindChild("full")) {
                // One pop per balloon.
                if (auto* again = hit->GetComponent<ButtonUI>()) again->SetClick({});
            }
            Global::Sound("click2");
            CoreExtension::Anim(which, "BalaoPop");
            // With three balloons the first two pops leave 2 and 1 and return here; the third
            // leaves 0 and goes on to hide the layer.
            if (--screen->balloonsToPop_ > 0) return;
            Global::Wait(kLastPopSeconds, [self, round] {
                Game* after = self.Get();
                // Checked again after the wait: a new answer phase may have shown the layer with
                // fresh balloons meanwhile, and hiding it would take them away.
                if (after && after->optionsRound_ == round) {
                    SetLayerAlpha(after->OptionsLayer("baloes"), 0.f);
                }
            });
        });
    }
}

void Game::ShowBtDescongelar() {
    engine::GameObject* layer = OptionsLayer("btDescongelar");
    if (!layer) return;
    SetLayerAlpha(layer, 1.f);
    if (engine::GameObject* button = layer->FindChild(kUnfreeze)) {
        Fhelper counter = Fhelper::f("PowerUp/Image/Text", button);
        // Written only when the path finds exactly one label; otherwise the button appears with
        // the text it had.
        if (counter.Count() == 1) counter.text(std::to_string(match.items[kUnfreeze].AsLong()));
    }
}

void Game::BtDescongelar() {
    if (match.state != GameState::SELECT_OPTION || !match.frozen) return;
    // JSON::Null() makes CheckEffect look at the player's own effects. Outside versus it returns
    // false, so the button does nothing there.
    if (match.items[kUnfreeze].AsLong() <= 0 || !CheckEffect("Congelar", JSON::Null())) return;
    Global::Sound("click");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* button = OptionButton(i);
        // A missing option button or ice block is skipped, and the others still thaw.
        if (engine::GameObject* ice = button ? button->FindChild("iceBlock") : nullptr) {
            ice->SetActive(false);
        }
    }
    // Cleared before the room is told. The count in match.items is not lowered here, so this flag
    // is what makes a second tap fail the test at the top and keeps the item from being sent
    // twice.
    match.frozen = false;
    SetLayerAlpha(OptionsLayer("btDescongelar"), 0.f);
    if (match.room) match.room->SendItem(kUnfreeze, "");
}

}  // namespace vorn
