// Tutorial: the third card's carousel of the items, their names and
// descriptions from the game's static data.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/core/Fhelper.h"
#include "client/core/GameStaticData.h"
#include "client/tutorial/Tutorial.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// Path of the icons' parent, looked up from the screen's own object.
constexpr const char* kPowers = "Cards_Panel/Card_3/Powers_Panel";

engine::Text* TextAt(const engine::GameObject* screen, const char* path) {
    engine::GameObject* object = Fhelper::f(path, screen).Get(0);
    return object ? object->GetComponent<engine::Text>() : nullptr;
}

// The group is added on first use, so the icons need not carry one in the scene.
void SetOpacity(engine::GameObject* object, float alpha) {
    auto* group = object->GetComponent<engine::CanvasGroup>();
    if (!group) group = object->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(alpha);
}

}  // namespace

void Tutorial::LoadPowers() {
    const engine::GameObject* screen = GetGameObject();
    if (!screen) return;
    // Icons and text colours are gathered only while the list is empty. UpdatePowers later changes
    // the alpha of these texts, so reading the colours again on a later opening could take a faded
    // one as the full colour.
    if (powers.empty()) {
        engine::GameObject* panel = Fhelper::f(kPowers, screen).Get(0);
        if (!panel) {
            engine::Log::Error(std::string("Tutorial: no ") + kPowers);
            return;
        }
        // Icons count from 0, unlike the cards, and pair with the names by position: powers[i]
        // shows nameList[i] as long as each icon before it was found.
        for (std::size_t i = 0; i < GameStaticData::itemsDescription.size(); ++i) {
            engine::GameObject* icon = panel->FindChild("Power_" + std::to_string(i));
            if (!icon) {
                engine::Log::Error("Tutorial: no Power_" + std::to_string(i));
                continue;
            }
            powers.emplace_back(icon->GetTransform());
        }
        if (engine::Text* name = TextAt(screen, "Cards_Panel/Card_3/TXT_PowerName")) {
            TXT_PowerName = name;
            ColorPowerName = name->GetColor();
        }
        if (engine::Text* description = TextAt(screen, "Cards_Panel/Card_3/TXT_PowerDescription")) {
            TXT_PowerDescription = description;
            ColorPowerDescription = description->GetColor();
        }
    }
    nameList.clear();
    for (const auto& [name, description] : GameStaticData::itemsDescription)
        nameList.push_back(name);
    currentPowerIndex = 0;
    const int n = static_cast<int>(nameList.size());
    indexPower.assign(static_cast<std::size_t>(n), 0);
    indexPowerF.assign(static_cast<std::size_t>(n), 0.f);
    for (int i = 0; i < n && i < static_cast<int>(powers.size()); ++i) {
        engine::RectTransform* icon = powers[static_cast<std::size_t>(i)].Get();
        if (!icon) continue;
        const auto sprite =
            GameStaticData::itemsSprites().find(nameList[static_cast<std::size_t>(i)]);
        auto* image = icon->GetGameObject()->GetComponent<engine::Image>();
        if (image && sprite != GameStaticData::itemsSprites().end() && sprite->second) {
            image->SetSprite(sprite->second);
        }
        const int a = WrappedOffset(i, currentPowerIndex, n);
        // Offsets -2 to 2 are shown. With 8 items and item 0 current, item 7 has offset -1 and is
        // visible, while item 5 has offset -3 and is not.
        icon->GetGameObject()->SetActive(std::abs(a) < POWERS_SHOWN);
        indexPower[static_cast<std::size_t>(i)] = a;
        indexPowerF[static_cast<std::size_t>(i)] = static_cast<float>(a);
    }
    // A step of 1 puts icons and texts at rest immediately, with no slide on opening.
    UpdatePowers(1.f);
}

void Tutorial::UpdatePowers(float t) {
    // The shortest list sets the bound, so an item without an icon, or a call before loading,
    // never indexes past an end.
    const std::size_t n = std::min({powers.size(), indexPower.size(), nameList.size()});
    for (std::size_t i = 0; i < n; ++i) {
        float& fi = indexPowerF[i];
        // indexPower holds the target offset and indexPowerF the displayed one, which covers the
        // fraction t of the remaining gap on each call.
        fi += (static_cast<float>(indexPower[i]) - fi) * t;
        engine::RectTransform* icon = powers[i].Get();
        if (!icon) continue;
        icon->SetAnchoredPosition({fi * DIST_POWERS, 0.f});
        // Full opacity at the centre, half at one place away, none at two.
        SetOpacity(icon->GetGameObject(), 1.f - 0.5f * std::fabs(fi));
    }
    if (static_cast<std::size_t>(currentPowerIndex) >= n) return;
    const float f = indexPowerF[static_cast<std::size_t>(currentPowerIndex)];
    // After a step the new item starts one place away, so f shrinks from 1 to 0 in size. The alpha
    // goes from 1 down to 0 at half way and back up to 1, and the texts change just past that
    // point, while they are nearly invisible.
    const float alpha = std::fabs(1.f - 2.f * std::fabs(f));
    const std::string& name = nameList[static_cast<std::size_t>(currentPowerIndex)];
    if (engine::Text* text = TXT_PowerName.Get()) {
        engine::Color colour = ColorPowerName;
        colour.a *= alpha;
        text->SetColor(colour);
        if (std::fabs(f) < 0.5f) text->SetText(name);
    }
    if (engine::Text* text = TXT_PowerDescription.Get()) {
        engine::Color colour = ColorPowerDescription;
        colour.a *= alpha;
        text->SetColor(colour);
        if (std::fabs(f) < 0.5f) {
            const auto it = GameStaticData::itemsDescription.find(name);
            text->SetText(it != GameStaticData::itemsDescription.end() ? it->second : "");
        }
    }
}

void Tutorial::GoToNextPower(int direction) {
    // The arrows act only while the carousel's card is in front.
    if (currentCardShowing != POWERS_CARD) return;
    const int n = static_cast<int>(nameList.size());
    if (n == 0) return;
    // A positive direction steps backwards: with 8 items, from item 0, direction 1 gives 7 and -1
    // gives 1. The second + n and % n are needed because a C++ remainder can be negative:
    // direction 10 gives -2, then 6.
    currentPowerIndex = ((currentPowerIndex + n - direction) % n + n) % n;
    for (int i = 0; i < n && i < static_cast<int>(powers.size()); ++i) {
        // Only the targets change here; Update slides the icons there through UpdatePowers. An
        // icon that wraps travels across the centre: with 8 items, going from item 0 to 1 takes
        // item 5 from -3 to 4, and it stays inactive because both ends are out of the shown range.
        const int a = WrappedOffset(i, currentPowerIndex, n);
        indexPower[static_cast<std::size_t>(i)] = a;
        if (engine::RectTransform* icon = powers[static_cast<std::size_t>(i)].Get()) {
            icon->GetGameObject()->SetActive(std::abs(a) < POWERS_SHOWN);
        }
    }
}

}  // namespace vorn
