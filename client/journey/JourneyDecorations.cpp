/*
 * Fills the image children of a path shape with theme pictures in a repeatable order and shrinks
 * those that are too large.
 */
#include "client/journey/JourneyDecorations.h"

#include <algorithm>
#include <random>

#include "engine/assets/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"

namespace vorn {

void JourneyDecorations::Draw(engine::GameObject* imgs,
                              const std::vector<std::shared_ptr<const engine::Sprite>>& things,
                              int blockNum, std::size_t titleLength) {
    if (!imgs || things.empty()) return;
    // A generator of its own leaves the engine's shared one alone.
    std::mt19937 pick(static_cast<std::uint32_t>(blockNum + static_cast<int>(titleLength)));
    for (std::size_t i = 0; i < imgs->GetChildCount(); ++i) {
        auto* image = imgs->GetChild(i)->GetComponent<engine::Image>();
        // A child without an Image draws no number, so it doesn't shift the pictures of the
        // children after it.
        if (!image) continue;
        image->SetSprite(things[pick() % things.size()]);
        image->SetNativeSize();
        const engine::Vector2 size = image->GetTransform()->GetSizeDelta();
        // The inner max avoids a division by zero and the final 1 forbids enlarging: 360 x 90
        // gives min(0.5, 2, 1) = 0.5.
        const float scale =
            std::min({kMax / std::max(size.x, 1.f), kMax / std::max(size.y, 1.f), 1.f});
        image->GetTransform()->SetLocalScale({scale, scale, 1.f});
    }
}

}  // namespace vorn
