/*
 * Fetches a journey by its PIN, opens the map screen and draws the journey from the server's
 * record. PlayJourney stores the record in the shared JourneyMapState, then UpdateMap evaluates it
 * with JourneyRules and lays out chest, blocks and lock marker, calling SetBlock for each block in
 * use. SetBlock reads the evaluated map from that state, so it depends on UpdateMap having filled
 * it. EnableUI prepares the fixed parts once per screen instance, and LoadFields supplies the
 * sprites that the drawing picks from by theme. Scrolling comes last, because it needs the
 * positions the drawing has set.
 */
#include "client/journey/JourneyMap.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/journey/JourneyDecorations.h"
#include "client/journey/JourneyMapState.h"
#include "client/journey/JourneyScreen.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/quiz/QuizAnswer.h"
#include "client/quiz/QuizParts.h"
#include "client/ui/AnimExtensions.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/TreeExtensions.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/assets/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

constexpr const char* kWho = "JourneyMap";
// The order is shared with things_, which LoadFields fills in step with this list. "bio" has to
// stay first, since Things falls back to the front entry.
constexpr const char* kThemes[] = {"bio", "geo", "his", "lit", "qui", "exa"};

std::string BlockName(int b) {
    return "Block (" + std::to_string(b) + ")";
}

// Null when there is no map or its scene lacks the part; callers check before drawing.
engine::GameObject* Content(const JourneyMap* map) {
    return map ? QuizParts::Find<engine::GameObject>(map->GetGameObject(), "Scroll/ScrollContent",
                                                     kWho)
               : nullptr;
}

// Switches only the Image component, so the object itself stays active and can still be found,
// positioned and given a new sprite.
void Draw(engine::GameObject* root, const std::string& path, bool drawn) {
    if (auto* image = QuizParts::Find<engine::Image>(root, path, kWho)) image->SetEnabled(drawn);
}

void SetSprite(engine::GameObject* root, const std::string& path,
               std::shared_ptr<const engine::Sprite> sprite) {
    if (auto* image = QuizParts::Find<engine::Image>(root, path, kWho)) {
        image->SetSprite(std::move(sprite));
    }
}

}  // namespace

// ----- State ---------------------------------------------------------------

JourneyMap::~JourneyMap() = default;

// This and the getters below return references into the shared state, not snapshots: a new
// journey, a redraw or Reset changes what a kept reference shows.
const engine::WeakRef<JourneyMap>& JourneyMap::instance() {
    return JourneyMapState::Get().instance;
}
const JSON& JourneyMap::journey() {
    return JourneyMapState::Get().journey;
}
const std::string& JourneyMap::pin() {
    return JourneyMapState::Get().pin;
}
const std::vector<int>& JourneyMap::numStarsBlocks() {
    return JourneyMapState::Get().numStarsBlocks;
}
bool JourneyMap::journeyCompleted() {
    return JourneyMapState::Get().journeyCompleted;
}
int JourneyMap::indexQuizPlayed() {
    return JourneyMapState::Get().indexQuizPlayed;
}

// Clears the instance as well, so the next EnableUI of a map does its setup again.
void JourneyMap::Reset() {
    JourneyMapState::Get() = JourneyMapState{};
}

void JourneyMap::RegisterTypes() {
    engine::ComponentRegistry::Register<JourneyMap>()
        .Method("BtTreasure", &JourneyMap::BtTreasure)
        .Method("BtBack", &JourneyMap::BtBack)
        .Method("BackMethod", &JourneyMap::BackMethod);
}

void JourneyMap::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    const auto sprites = [&](const char* key) {
        std::vector<std::shared_ptr<const engine::Sprite>> list;
        for (const std::string& name : fields.GetStringList(key)) {
            // Names without a sprite are left out, so the lists hold no null pointers; Themed
            // dereferences the entries without a check.
            if (auto sprite = engine::Assets::GetSprite(name)) list.push_back(std::move(sprite));
        }
        return list;
    };
    bgThemes_ = sprites("bgThemes");
    baseThemes_ = sprites("baseThemes");
    things_.clear();
    // One list is added per theme even if it is empty, which keeps the indexes of things_ equal to
    // those of kThemes.
    for (const char* theme : kThemes)
        things_.push_back(sprites((std::string(theme) + "Things").c_str()));
    shieldNew_ = fields.GetSprite("shieldNew");
    shieldStars_ = sprites("shieldStars");
}

// Looks for prefix + theme and returns the first match; failing that, the "bio" sprite of the same
// prefix, or null if the list has neither. With "bg_" and an unlisted theme the result is
// therefore "bg_bio".
std::shared_ptr<const engine::Sprite> JourneyMap::Themed(
    const std::vector<std::shared_ptr<const engine::Sprite>>& list, const std::string& prefix,
    const std::string& theme) const {
    // Sprites are named by their set too ("journey/bg_geo").
    const auto named = [](const engine::Sprite& sprite, const std::string& name) {
        const std::string& full = sprite.GetName();
        // The slash makes the whole last part of the name count: "journey/bg_geo" matches
        // "bg_geo", while "journey/old_bg_geo" does not.
        return full == name || full.ends_with("/" + name);
    };
    std::shared_ptr<const engine::Sprite> fallback;
    for (const auto& sprite : list) {
        if (named(*sprite, prefix + theme)) return sprite;
        if (named(*sprite, prefix + "bio")) fallback = sprite;
    }
    return fallback;
}

const std::vector<std::shared_ptr<const engine::Sprite>>& JourneyMap::Things(
    const std::string& theme) const {
    // Static because the method returns a reference, which must outlive the call even when no
    // sprites were loaded.
    static const std::vector<std::shared_ptr<const engine::Sprite>> none;
    for (std::size_t t = 0; t < things_.size(); ++t) {
        if (theme == kThemes[t]) return things_[t];
    }
    // Any key not listed draws with the "bio" decorations.
    return things_.empty() ? none : things_.front();
}

void JourneyMap::EnableUI() {
    ScreenUI::EnableUI();
    JourneyMapState& state = JourneyMapState::Get();
    // The setup below is needed only once per instance; a map enabled again keeps its arranged
    // blocks.
    if (state.instance.Get() == this) return;
    state.instance = this;
    // UpdateMap moves the marker between the screen and the scroll content, so later code takes it
    // from the state instead of searching by path.
    state.boxLock = QuizParts::Find<engine::GameObject>(GetGameObject(), "boxLock", kWho);
    // Each block uses the path shape of its number, with the quiz buttons on
    // its slots; the editing controls are the editor's.
    engine::GameObject* content = Content(this);
    for (int b = 0; content && b < MAX_BlOCKS; ++b) {
        auto* block = QuizParts::Find<engine::GameObject>(content, BlockName(b), kWho);
        if (!block) continue;
        QuizParts::Show(block, "btTheme", false, kWho);
        QuizParts::Show(block, "btRemove", false, kWho);
        const std::string path = "pathTypes/path (" + std::to_string(b) + ")";
        for (int p = 0; p < MAX_BlOCKS; ++p) {
            QuizParts::Show(block, "pathTypes/path (" + std::to_string(p) + ")", p == b, kWho);
        }
        for (int j = 0; j < NUM_QUIZZES_PER_BLOCK; ++j) {
            auto* slot = QuizParts::Find<engine::RectTransform>(
                block, path + "/slot_" + std::to_string(j), kWho);
            auto* button =
                QuizParts::Find<engine::RectTransform>(block, "QuizMap_" + std::to_string(j), kWho);
            if (!slot || !button) continue;
            // The position is copied without conversion although slot and button have different
            // parents, so the path shape and the block must place their children from the same
            // origin.
            button->SetAnchoredPosition(slot->GetAnchoredPosition());
            QuizParts::Show(button->GetGameObject(), "btDelete", false, kWho);
            QuizParts::Show(button->GetGameObject(), "addQuizImg", false, kWho);
        }
    }
}

// ----- Opening -------------------------------------------------------------

void JourneyMap::OpenScreen() {
    // Tested before the base class opens the screen, so that opening a map that is already open
    // isn't counted again.
    if (!isOpen) Global::LogAnalytics("TelaJogarJornada");
    ScreenUI::OpenScreen();
}

// The answer leads to one of three ends: an update alert, a refusal because no block can be shown,
// or the map. The state's journey is replaced only in the last case, so the other two leave the
// previous record in place.
void JourneyMap::PlayJourney(const std::string& pin) {
    JourneyMapState::Get().pin = pin;
    JourneyScreen::SetNeedUpdateList(true);
    Global::LoadScreen(true);
    Server::Call(Fn::playJourney, JSON::Rec({{"pin", pin}}), [pin](JSON response) {
        // An alert takes the place of the map. With a message, the alert's callback requests the
        // same PIN again; without one, the loading screen closes and nothing else happens.
        const JSON alert = response["updateAlert"];
        if (alert.AsBool()) {
            const JSON message = alert["message"];
            if (!message.AsBool()) {
                Global::LoadScreen(false);
                return;
            }
            Msg::Alert("Jornada atualizada!", message.Str(), [pin] { PlayJourney(pin); });
            return;
        }
        // A journey with no block that can be shown is no map: say so and stay.
        if (JourneyRules::ShownBlocks(response["map_info"]["blocksThemes"], response["quizzes"]) ==
            0) {
            engine::Log::Error("JourneyMap: journey " + pin + " has no block to show");
            Global::LoadScreen(false);
            Msg::Alert("", UNSHOWABLE);
            return;
        }
        JourneyMapState& state = JourneyMapState::Get();
        state.journey = response;
        JourneyMap* map = nullptr;
        try {
            // The result is null both when opening throws and when the screen's component is not a
            // JourneyMap; the check below covers the two cases together.
            map = dynamic_cast<JourneyMap*>(ScreenUI::OpenRootScreen(SCREEN));
        } catch (const std::out_of_range& e) {
            engine::Log::Error(std::string("JourneyMap: ") + e.what());
        }
        if (!map) {
            Global::LoadScreen(false);
            return;
        }
        map->ResetAnims();
        // Has to come before the marker is examined, since it decides whether the marker is active
        // and where it stands.
        map->UpdateMap();
        engine::GameObject* boxLock = JourneyMapState::Get().boxLock.Get();
        if (boxLock && boxLock->IsActiveInHierarchy()) {
            // Just below the lock marker: the next block to open comes into view.
            map->SetScrollPos(map->ContentY(boxLock) - 200.f);
        } else {
            map->SetScrollPos(0.f);  // the chest, at the end of the climb
        }
        Global::LoadScreen(false);
    });
}

// ----- Drawing -------------------------------------------------------------

void JourneyMap::UpdateMap() {
    JourneyMapState& state = JourneyMapState::Get();
    engine::GameObject* self = GetGameObject();
    engine::GameObject* content = Content(this);
    if (!content) return;
    const JSON blocksThemes = state.journey["map_info"]["blocksThemes"];
    // Stored in the state before any block is drawn, because SetBlock takes themes, stars and
    // playability from there. The local name is a reference to the same object.
    state.map = JourneyRules::Evaluate(blocksThemes, state.journey["quizzes"]);
    const JourneyRules::Map& map = state.map;
    const int blocks = static_cast<int>(map.themes.size());

    engine::RectTransform* boxLock = state.boxLock ? state.boxLock->GetTransform() : nullptr;
    // The marker leaves the content first and returns further down only if the line it belongs on
    // is found.
    if (boxLock) boxLock->SetParent(self->GetTransform(), true);

    // The chest at the top, then the blocks from the last down to the first.
    float top = 0.f;
    if (auto* chest = QuizParts::Find<engine::RectTransform>(content, "areaChest", kWho)) {
        chest->SetAnchoredPosition({0.f, 0.f});
        top = -CHEST_HEIGHT;
    }
    // With two blocks, the chest takes 0 to -420, block 1 starts at -420 and block 0 at -980, and
    // top ends at -1540. Unused blocks are switched off and take no height.
    for (int b = MAX_BlOCKS - 1; b >= 0; --b) {
        auto* block = QuizParts::Find<engine::RectTransform>(content, BlockName(b), kWho);
        if (!block) continue;
        block->GetGameObject()->SetActive(b < blocks);
        if (b >= blocks) continue;
        block->SetAnchoredPosition({0.f, top});
        top -= BLOCK_HEIGHT;
    }
    state.numStarsBlocks = map.blockStars;
    for (int b = 0; b < blocks; ++b) {
        SetBlock(QuizParts::Find<engine::GameObject>(content, BlockName(b), kWho), b);
    }
    // top is now the negative sum of all heights, so its opposite is the content's height: 1540 in
    // the case of two blocks. The width stays as it was.
    if (auto* rect = content->GetTransform()) rect->SetSizeDelta({rect->GetSizeDelta().x, -top});
    // The screen's background follows the first block's theme; the test keeps front() from being
    // called on an empty list.
    if (blocks > 0) SetSprite(self, "bgMap", Themed(bgThemes_, "bg_", map.themes.front()));
    if (auto* scroll = QuizParts::Find<ScrollUI>(self, "Scroll", kWho)) scroll->UpdateUI(false);

    QuizParts::SetText(self, "boxStars/Text", std::to_string(map.total), kWho);
    // BtTreasure reads this flag, so the chest reacts according to the latest drawing.
    state.journeyCompleted = map.completed;
    if (boxLock) boxLock->GetGameObject()->SetActive(!map.completed && blocks > 0);
    Draw(content, "areaChest/cover", !map.completed);
    const bool prize = state.journey["prize"].AsBool();
    Draw(content, "areaChest/chest/open", prize);
    Draw(content, "areaChest/chest/closed", !prize);
    // The marker sits on the top line of block unlockedUpTo and shows that block's own stars, as
    // these are what opens the block above. The range test protects the index into blockStars.
    if (!map.completed && boxLock && map.unlockedUpTo < blocks) {
        auto* block =
            QuizParts::Find<engine::GameObject>(content, BlockName(map.unlockedUpTo), kWho);
        auto* line =
            block ? QuizParts::Find<engine::RectTransform>(block, "lineTop", kWho) : nullptr;
        if (line) {
            boxLock->SetParent(content->GetTransform(), true);
            boxLock->SetPosition(line->GetPosition());
        }
        QuizParts::SetText(
            boxLock->GetGameObject(), "numStars",
            std::to_string(map.blockStars[static_cast<std::size_t>(map.unlockedUpTo)]) + "/" +
                std::to_string(NUM_STARS_TO_UNLOCK_BLOCK),
            kWho);
    }
}

// Draws one block from the evaluated map: backgrounds, decorations, cover and quiz buttons. The
// index must be below the number of themes, or at() throws.
void JourneyMap::SetBlock(engine::GameObject* block, int b) {
    if (!block) return;
    JourneyMapState& state = JourneyMapState::Get();
    const JourneyRules::Map& map = state.map;
    const std::string& theme = map.themes.at(static_cast<std::size_t>(b));
    SetSprite(block, "bg", Themed(bgThemes_, "bg_", theme));
    // The first block is open from the start; any other opens once the block before it has at
    // least NUM_STARS_TO_UNLOCK_BLOCK stars.
    const bool open =
        b == 0 || map.blockStars[static_cast<std::size_t>(b - 1)] > NUM_STARS_TO_UNLOCK_BLOCK - 1;

    // The shape is the one EnableUI left visible for this block. The title's size() counts bytes,
    // not letters, and is part of the seed, so another way of measuring it would change the
    // pictures.
    JourneyDecorations::Draw(
        QuizParts::Find<engine::GameObject>(
            block, "pathTypes/path (" + std::to_string(b % MAX_BlOCKS) + ")/imgs", kWho),
        Things(theme), b, state.journey["name"].Str().size());

    Draw(block, "cover", !open);
    for (int i = 0; i < NUM_QUIZZES_PER_BLOCK; ++i) {
        // Quizzes are numbered through the whole journey: with three per block, button 1 of block
        // 2 is quiz 7.
        const int k = b * NUM_QUIZZES_PER_BLOCK + i;
        auto* button =
            QuizParts::Find<engine::GameObject>(block, "QuizMap_" + std::to_string(i), kWho);
        if (!button) continue;
        const JSON quiz = state.journey["quizzes"][k];
        const bool playable = map.playable[static_cast<std::size_t>(k)];
        const int stars = map.stars[static_cast<std::size_t>(k)];
        Draw(button, "quizIco", playable);
        if (playable) {
            const bool completed = quiz["completed"].AsBool();
            // The star count is the index into shieldStars_, so 3 stars need a fourth sprite. A
            // count beyond the list shows the new-quiz shield instead of reading past its end.
            SetSprite(button, "quizIco",
                      completed && stars < static_cast<int>(shieldStars_.size())
                          ? shieldStars_[static_cast<std::size_t>(stars)]
                          : shieldNew_);
            if (!completed) CoreExtension::Anim(button, "Shield_NewQuizLoop");
        }
        engine::WeakRef<engine::GameObject> buttonRef(button);
        if (auto* click = button->GetComponent<ButtonUI>()) {
            // Playability and stars are fixed at drawing time, so a changed record needs a redraw
            // to reach the click. The map and the button are looked up weakly, as either may be
            // gone by then.
            click->SetClick([k, buttonRef, playable, stars] {
                JourneyMap* self = JourneyMapState::Get().instance.Get();
                if (playable && self && buttonRef) self->PlayerQuiz(k, buttonRef.Get(), stars);
            });
        }
        SetSprite(button, "base", Themed(baseThemes_, "base_", theme));
    }
}

// ----- Scrolling -------------------------------------------------------------

float JourneyMap::ContentY(const engine::GameObject* object) const {
    engine::GameObject* content = Content(this);
    if (!content || !object) return 0.f;
    // Goes through world space, so it works for an object at any depth below the content or
    // outside it.
    return content->GetTransform()->InverseTransformPoint(object->GetTransform()->GetPosition()).y;
}

void JourneyMap::SetScrollPos(float contentY) {
    auto* scroll = QuizParts::Find<ScrollUI>(GetGameObject(), "Scroll", kWho);
    if (!scroll) return;
    scroll->UpdateUI(false);
    // Both terms in the content's layout units: the scroll value is how far
    // the content's top has moved up past the view's top.
    scroll->SetScroll(-contentY - 0.5f * scroll->visibleSize);
    scroll->scrollSpeed = 0.f;
}

// ----- Back ----------------------------------------------------------------

void JourneyMap::BtBack() {
    BackMethod();
}

// BtBack comes through here too, so both ways of leaving behave alike. If "Home" can't be opened,
// the error is logged and the exception goes no further.
void JourneyMap::BackMethod() {
    Global::Sound("click");
    try {
        ScreenUI::OpenRootScreen("Home");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("JourneyMap: ") + e.what());
    }
}

}  // namespace vorn
