/*
 * Shows a prize chest and runs a continuation once the prize has been seen. OpenChest keeps prize
 * and callback in static state, dresses the registered screen and opens it; OpenScreen resets the
 * chest and arms it when the opening animation ends. A touch or the back action leads to btChest,
 * which reveals the prize and, after a wait, runs the callback and closes the screen. The delayed
 * steps carry the number of their show, so one left over from an earlier show does not act on a
 * later one.
 */
#include "client/ui/ChestScreen.h"

#include <exception>
#include <utility>

#include "client/core/Global.h"
#include "client/ui/AnimExtensions.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/RewardItems.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct ChestScreenState {
    engine::WeakRef<ChestScreen> instance;
    JSON prize = JSON::Null();
    std::function<void()> callbackChest;
    engine::WeakRef<engine::AnimationPlayer> anim;
    engine::WeakRef<engine::SoundPlayer> tamboresAudio;
};
ChestScreenState chestState;

}  // namespace

const engine::WeakRef<ChestScreen>& ChestScreen::instance() {
    return chestState.instance;
}

const JSON& ChestScreen::prize() {
    return chestState.prize;
}

const engine::WeakRef<engine::SoundPlayer>& ChestScreen::tamboresAudio() {
    return chestState.tamboresAudio;
}

namespace {

// The stored callback is emptied before it runs. It may thus open another chest and store a new
// callback, which clearing afterwards would wipe out, and a second call finds nothing to run.
void RunOnce(std::function<void()>& cb) {
    auto run = std::move(cb);
    cb = nullptr;
    if (run) run();
}

}  // namespace

ChestScreen::~ChestScreen() = default;

// A waiting callback is dropped here without being run.
void ChestScreen::Reset() {
    chestState.instance.Reset();
    chestState.prize = JSON::Null();
    chestState.callbackChest = nullptr;
    chestState.anim.Reset();
    chestState.tamboresAudio.Reset();
}

void ChestScreen::RegisterTypes() {
    engine::ComponentRegistry::Register<ChestScreen>().Method("btChest", &ChestScreen::btChest);
}

void ChestScreen::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    // A sprite the scene does not name keeps its current value.
    auto sprite = [&fields](const char* key, std::shared_ptr<const engine::Sprite>& into) {
        if (fields.Has(key)) into = fields.GetSprite(key);
    };
    sprite("chestGoldClosed", chestGoldClosed);
    sprite("chestGoldOpen", chestGoldOpen);
    sprite("chestNormalClosed", chestNormalClosed);
    sprite("chestNormalOpen", chestNormalOpen);
}

void ChestScreen::Awake() {
    chestState.instance = this;
    chestState.anim = GetGameObject()->GetComponent<engine::AnimationPlayer>();
    chestState.tamboresAudio = GetGameObject()->GetComponent<engine::SoundPlayer>();
    try {
        // SetClick also removes the scene's own bindings on this button, so a touch reaches
        // btChest by this one route.
        C<ButtonUI>("chest")->SetClick([this] { btChest(); });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ChestScreen: ") + e.what());
    }
}

void ChestScreen::OpenChest(const std::string& title, bool gold, const JSON& p,
                            std::function<void()> cb) {
    chestState.prize = p.IsNullRef() ? JSON::Null() : p;
    chestState.callbackChest = std::move(cb);
    engine::Log::Info("OpenChest " + chestState.prize.ToString());
    ChestScreen* screen = chestState.instance.Get();
    if (!screen) {
        engine::Log::Error("OpenChest: no chest screen in the scene");
        // The caller waits for its callback to go on, so it has to run even when nothing can be
        // shown.
        RunOnce(chestState.callbackChest);
        return;
    }
    try {
        screen->C<engine::Text>("title")->SetText(title);
        auto* open = screen->C<engine::Image>("chest/open");
        auto* closed = screen->C<engine::Image>("chest/closed");
        auto openSprite = gold ? screen->chestGoldOpen : screen->chestNormalOpen;
        auto closedSprite = gold ? screen->chestGoldClosed : screen->chestNormalClosed;
        // Without a sprite for this kind of chest the scene's picture stays. An exception in this
        // block is only logged, and the screen still opens.
        if (openSprite) open->SetSprite(std::move(openSprite));
        if (closedSprite) closed->SetSprite(std::move(closedSprite));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("OpenChest: ") + e.what());
    }
    try {
        // Prize and callback are stored before this point because the opened screen reads them. If
        // opening throws, the callback runs at once.
        OpenRootScreen(SCREEN);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("OpenChest: ") + e.what());
        RunOnce(chestState.callbackChest);
    }
}

void ChestScreen::OpenScreen() {
    // If the animation of show 3 ends after show 4 has begun, the numbers differ and the chest is
    // not armed too early.
    const std::uint64_t show = ++shows_;
    // Touches do nothing until the opening animation reports its end.
    chestActive_ = false;
    if (engine::GameObject* chest = GetGameObject()->FindChild("chest")) {
        if (engine::GameObject* open = chest->FindChild("open")) open->SetActive(false);
        if (engine::GameObject* closed = chest->FindChild("closed")) closed->SetActive(true);
    }
    if (engine::GameObject* items = GetGameObject()->FindChild("items")) {
        RewardItems::HideAll(items);
    }
    if (engine::GameObject* hint = GetGameObject()->FindChild("hint")) hint->SetActive(true);
    ScreenUI::OpenScreen();
    if (auto* drums = chestState.tamboresAudio.Get()) drums->Play();
    engine::WeakRef<ChestScreen> self(this);
    CoreExtension::Anim(this, "OpenChestScreen", [self, show](bool) {
        ChestScreen* screen = self.Get();
        if (screen && screen->shows_ == show && screen->isOpen) screen->chestActive_ = true;
    });
}

void ChestScreen::BackMethod() {
    btChest();
}

void ChestScreen::btChest() {
    if (!chestActive_ || !isOpen) return;
    // Cleared at the first touch, so further touches during the wait neither replay the sound nor
    // schedule a second continuation.
    chestActive_ = false;
    if (auto* drums = chestState.tamboresAudio.Get()) drums->Stop();
    Global::Sound(OPEN_SOUND);
    if (engine::GameObject* hint = GetGameObject()->FindChild("hint")) hint->SetActive(false);
    if (engine::GameObject* chest = GetGameObject()->FindChild("chest")) {
        if (engine::GameObject* closed = chest->FindChild("closed")) closed->SetActive(false);
        if (engine::GameObject* open = chest->FindChild("open")) open->SetActive(true);
    }
    ShowPrize();
    CoreExtension::Anim(this, "OpenChest");
    const std::uint64_t show = shows_;
    engine::WeakRef<ChestScreen> self(this);
    Global::Wait(SHOW_PRIZE_SECONDS, [self, show] {
        ChestScreen* screen = self.Get();
        // A newer show now owns the stored callback, so this step must leave it alone. If the
        // screen has been destroyed instead, the callback still runs and only the closing is
        // skipped.
        if (screen && screen->shows_ != show) return;
        RunOnce(chestState.callbackChest);
        if (!screen) return;
        // Without an animation player the screen closes directly.
        if (chestState.anim.Get()) {
            screen->CloseWithAnim("CloseChestScreen");
        } else {
            screen->CloseScreen();
        }
    });
}

void ChestScreen::ShowPrize() {
    engine::GameObject* items = GetGameObject()->FindChild("items");
    if (!items) return;
    // Places left visible by an earlier prize are hidden first, so only what this prize contains
    // appears. Score and items are independent; either can be absent.
    RewardItems::HideAll(items);
    if (chestState.prize["score"].AsBool()) {
        if (engine::GameObject* circle = items->FindChild("circleScore")) {
            circle->SetActive(true);
            if (engine::GameObject* label = circle->FindChild("Text")) {
                if (auto* text = label->GetComponent<engine::Text>()) {
                    text->SetText(std::to_string(chestState.prize["score"].AsLong()));
                }
            }
        }
    }
    if (chestState.prize["items"].AsBool())
        RewardItems::Show(items, chestState.prize["items"], {200.f, false});
}

}  // namespace vorn
