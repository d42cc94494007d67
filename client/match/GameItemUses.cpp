// The match screen's item uses: the round's uses played one after another on
// the uses circle (the item flies from its user to its target, or to the
// centre for every opponent), and the effect icons they leave on the
// players hit.

#include "client/match/Game.h"
#include "client/match/GameMatchState.h"

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/ui/AnimExtensions.h"
#include "client/ui/TweenExtensions.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace vorn {

namespace {

// The uses start this long after the panel begins to appear.
constexpr float kUsesDelay = 0.3f;

engine::Vector3 Uniform(float s) {
    return {s, s, 1.f};
}

engine::Image* ImageAt(engine::RectTransform* parent, const char* child) {
    engine::GameObject* object = parent ? parent->GetGameObject()->FindChild(child) : nullptr;
    return object ? object->GetComponent<engine::Image>() : nullptr;
}

// An item with no entry in the sprite table gives null, and the callers then leave the image's
// present sprite alone.
std::shared_ptr<const engine::Sprite> ItemSprite(const std::string& item) {
    const auto found = GameStaticData::itemsSprites().find(item);
    return found == GameStaticData::itemsSprites().end() ? nullptr : found->second;
}

using Ref = engine::WeakRef<engine::RectTransform>;

// Scales `ref` when it still exists; `then` runs when the tween lands.
void Scale(const Ref& ref, float to, float time, std::function<void()> then = {}) {
    // If the rect is gone, `then` is dropped along with the tween, so a chain of steps ends at the
    // first missing object.
    if (engine::RectTransform* rect = ref.Get()) {
        CoreExtension::ScaleTo(rect, Uniform(to), time, std::move(then));
    }
}

// A hit icon pulses (grows to 1.2 and back), then takes the item's mark.
void Pulse(const Ref& icon, float t, const std::string& item, bool sound) {
    // With t = 2 the icon grows for 0.24 s, sounds at its peak if asked to, shrinks for another
    // 0.24 s and takes the mark at 0.48 s, when it is back at normal size.
    Scale(icon, 1.2f, 0.12f * t, [icon, t, item, sound] {
        if (sound) Global::Sound("item");
        Scale(icon, 1.f, 0.12f * t, [icon, item] { Game::SetEffectIco(icon.Get(), item); });
    });
}

}  // namespace

// Accepts ITEM_SENDING as the normal case and SELECT_ITEM when the uses arrive before this
// player's choice was sent. From other states it returns before touching the panels.
void Game::ExecuteItems(const JSON& itemsUses) {
    GlobalLog::log("ExecuteItems", itemsUses);
    if (match.state == GameState::SELECT_ITEM) {
        engine::Log::Warning("Maybe be because it did not had time to send his item !");
    } else if (!CheckState(GameState::ITEM_SENDING, true)) {
        return;
    }
    // Set before the empty-list return below, because ShowOptions expects this state after an item
    // phase even when nobody used an item.
    match.state = GameState::SHOW_ITEMS_USES;
    CoreExtension::Anim(itemsAnim.Get(), "HideItems");
    HideAtOnce(optionsAnim.Get());
    if (itemsUses.Count() == 0) return;

    // SetEffectIco only turns marks on, so last round's are cleared here. An Escudo mark left
    // active would keep the new effects off its player.
    for (const Seat& seat : seats_) ResetPlayerIco(seat.uses.Get());
    if (engine::RectTransform* flying = Path("itemsUses/item")) flying->SetLocalScale(Uniform(0.f));
    CoreExtension::Anim(itemsUsesAnim.Get(), "ShowItemsUses");

    engine::WeakRef<Game> self(this);
    const JSON uses = itemsUses;
    // The wait outlives this call, so the lambda keeps its own uses and only a weak reference to
    // the screen, which may be gone by then.
    Global::Wait(kUsesDelay, [self, uses] {
        Game* screen = self.Get();
        if (!screen) return;
        screen->PlayItemUseAnims(uses, [self] {
            Game* done = self.Get();
            // ShowOptions or TimeOver may have hidden the panel while the last use was playing;
            // the hide animation runs only if it is still fully visible.
            if (done && Opacity(done->itemsUsesAnim.Get()) == 1.f) {
                CoreExtension::Anim(done->itemsUsesAnim.Get(), "HideItemsUses");
            }
        });
    });
}

void Game::PlayItemUseAnims(const JSON& itemsUses, std::function<void()> cb) {
    if (!CheckState(GameState::SHOW_ITEMS_USES, false)) return;
    PlayItemUseAnim(itemsUses, 0, std::move(cb));
}

// Plays one use, then calls itself for the next after animTime seconds. Two uses of 2 s start at 0
// and 2, and cb runs at 4; an empty list runs cb at once.
void Game::PlayItemUseAnim(const JSON& itemsUses, int currentAnim, std::function<void()> cb) {
    if (currentAnim >= static_cast<int>(itemsUses.Count())) {
        if (cb) cb();
        return;
    }
    const JSON use = itemsUses[currentAnim];
    const std::string item = use["item"].Str();
    const float t = use["animTime"].AsFloat();
    engine::WeakRef<Game> self(this);
    // Started before the checks below, so a use that cannot be shown still takes its time and does
    // not stop the ones after it.
    Global::Wait(t, [self, itemsUses, currentAnim, cb] {
        if (Game* screen = self.Get()) screen->PlayItemUseAnim(itemsUses, currentAnim + 1, cb);
    });

    const auto seatOf = [this](const JSON& id) -> engine::RectTransform* {
        const auto found = match.idsToIndex.find(id.Str());
        if (found == match.idsToIndex.end() || found->second >= static_cast<int>(seats_.size())) {
            return nullptr;
        }
        return seats_[static_cast<std::size_t>(found->second)].uses.Get();
    };
    engine::RectTransform* user = seatOf(use["userId"]);
    engine::RectTransform* flying = Path("itemsUses/item");
    const ItemTypes* kind = GameStaticData::itemsTypes.get(item);
    if (!user || !flying || !kind) {
        engine::Log::Warning("Game: item use not shown: " + use.ToString());
        return;
    }
    if (engine::Image* image = flying->GetGameObject()->GetComponent<engine::Image>()) {
        if (auto sprite = ItemSprite(item)) image->SetSprite(sprite);
    }
    // One object flies for all the uses, so the place and scale left by the last one are
    // overwritten first. The user's icon returns to 1 in case an earlier pulse left it larger.
    flying->SetPosition(user->GetPosition());
    flying->SetLocalScale(Uniform(0.f));
    user->SetLocalScale(Uniform(1.f));

    const Ref fly(flying), from(user);
    switch (*kind) {
        case ItemTypes::SELF:
            // The item grows for 0.3 t and shrinks for 0.2 t, then the user's icon takes 0.2 t up
            // and 0.2 t down. At t = 2 the mark lands at 1.8 s, just before the next use starts.
            Scale(fly, 1.2f, 0.3f * t, [fly, from, t, item] {
                Scale(fly, 0.f, 0.2f * t, [from, t, item] {
                    Scale(from, 1.2f, 0.2f * t, [from, t, item] {
                        Global::Sound("item");
                        Scale(from, 1.f, 0.2f * t,
                              [from, item] { SetEffectIco(from.Get(), item); });
                    });
                });
            });
            break;
        case ItemTypes::TARGET: {
            engine::RectTransform* target = seatOf(use["target"]);
            if (!target) {
                engine::Log::Warning("Game: item use without its target: " + use.ToString());
                return;
            }
            const Ref hit(target);
            // Growth, pause and shrink end at 0.5 t, while the flight below runs from 0.1 t to 0.4
            // t, so the item arrives before it vanishes. With t = 2 it arrives at 0.8 s, is gone
            // at 1.0 s and the mark lands at 1.48 s.
            Scale(fly, 1.f, 0.2f * t, [fly, hit, t, item] {
                Global::Wait(0.1f * t, [fly, hit, t, item] {
                    Scale(fly, 0.f, 0.2f * t, [hit, t, item] { Pulse(hit, t, item, true); });
                });
            });
            const engine::Vector3 to = target->GetPosition();
            Global::Wait(0.1f * t, [fly, to, t] {
                if (engine::RectTransform* rect = fly.Get())
                    CoreExtension::MoveTo(rect, to, 0.3f * t);
            });
            break;
        }
        case ItemTypes::ALL: {
            std::vector<Ref> others;
            for (const Seat& seat : seats_) {
                engine::RectTransform* icon = seat.uses.Get();
                // Seats without a player were switched off by CreatePlayersUI and are passed over,
                // as is the user's own.
                if (icon && icon != user && icon->GetGameObject()->IsActiveInHierarchy()) {
                    others.emplace_back(icon);
                }
            }
            Scale(fly, 1.f, 0.2f * t, [fly, others, t, item] {
                Global::Wait(0.1f * t, [fly, others, t, item] {
                    Scale(fly, 0.f, 0.2f * t, [others, t, item] {
                        // One sound serves the whole group, timed to the pulses' peak at 0.12 t,
                        // which is why Pulse is called with its sound off.
                        Global::Wait(0.12f * t, [] { Global::Sound("item"); });
                        for (const Ref& icon : others) Pulse(icon, t, item, false);
                    });
                });
            });
            Global::Wait(0.1f * t, [fly, t] {
                if (engine::RectTransform* rect = fly.Get()) {
                    CoreExtension::MoveToL(rect, engine::Vector3{0.f, 0.f, 0.f}, 0.3f * t);
                }
            });
            break;
        }
    }
}

void Game::SetEffectIco(engine::RectTransform* ico, const std::string& item) {
    if (!ico) return;
    engine::Image* mark = ImageAt(ico, "ico");
    const auto shield = ItemSprite("Escudo");
    // The mark must be active as well as hold the shield's sprite, since ResetPlayerIco hides it
    // without changing the sprite. A player marked with Escudo and then hit by Congelar keeps the
    // shield, and congelar stays off.
    if (mark && mark->GetGameObject()->IsActiveSelf() && shield && mark->GetSprite() == shield) {
        // The shield holds: it flashes and stays.
        if (engine::GameObject* escudo = ico->GetGameObject()->FindChild("escudo")) {
            escudo->SetActive(true);
            CoreExtension::Anim(escudo, "Escudo");
        }
        return;
    }
    if (mark) {
        mark->GetGameObject()->SetActive(true);
        if (auto sprite = ItemSprite(item)) mark->SetSprite(sprite);
    }
    // These two add up: confuso and congelar can both be on, and they stay on until
    // ResetPlayerIco.
    if (engine::GameObject* confuso = ico->GetGameObject()->FindChild("confuso")) {
        if (item == "Confuso") confuso->SetActive(true);
    }
    if (engine::GameObject* congelar = ico->GetGameObject()->FindChild("congelar")) {
        if (item == "Congelar") congelar->SetActive(true);
    }
}

}  // namespace vorn
