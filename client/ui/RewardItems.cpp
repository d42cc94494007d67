/*
 * Fills the numbered places of a reward screen from a map of item names to counts. Show gives each
 * pair the next place, switches it on, sets its position, and then sets the icon and count where
 * those child objects exist. It doesn't switch off places left on by an earlier call, so HideAll
 * has to run first when the new map may be shorter.
 */
#include "client/ui/RewardItems.h"

#include <cmath>
#include <numbers>
#include <string>

#include "client/core/GameStaticData.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn::RewardItems {

void HideAll(engine::GameObject* places) {
    if (!places) return;
    for (engine::GameObject* child : places->GetChildren()) child->SetActive(false);
}

std::size_t Show(engine::GameObject* places, const JSON& items, Ring ring) {
    if (!places || !items.IsMap()) return 0;
    // Counts all pairs, including those left without a place, so the spacing is fixed before the
    // loop and an early stop leaves a gap in the ring.
    const std::size_t n = items.Count();
    std::size_t shown = 0;
    for (const auto& [name, count] : *items.dict()) {
        const std::size_t k = shown;
        engine::GameObject* place = places->FindChild("PowerUp (" + std::to_string(k) + ")");
        if (!place) {
            engine::Log::Warning("RewardItems: no place for item " + std::to_string(k) + " (" +
                                 name + ") under " + places->GetName());
            break;
        }
        place->SetActive(true);
        // With n = 4, k = 0 gives -pi/2, which is (0, -radius), and k = 1 gives 0, which is
        // (radius, 0).
        const float a =
            2.f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(n) -
            std::numbers::pi_v<float> / 2.f;
        const bool centre = n == 1 && ring.centreSingle;
        place->GetTransform()->SetAnchoredPosition(
            centre ? engine::Vector2{0.f, 0.f}
                   : engine::Vector2{std::cos(a) * ring.radius, std::sin(a) * ring.radius});
        if (engine::GameObject* image = place->FindChild("Image")) {
            if (auto* icon = image->GetComponent<engine::Image>()) {
                const auto& sprites = GameStaticData::itemsSprites();
                if (auto it = sprites.find(name); it != sprites.end()) icon->SetSprite(it->second);
            }
            if (engine::GameObject* label = image->FindChild("Text")) {
                if (auto* text = label->GetComponent<engine::Text>()) {
                    text->SetText(std::to_string(count.AsLong()));
                }
            }
        }
        ++shown;
    }
    return shown;
}

}  // namespace vorn::RewardItems
