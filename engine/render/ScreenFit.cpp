/*
 * Sizes the canvas roots of the loaded scenes to the screen, holding the design width fixed and
 * letting the height follow.
 */
#include "engine/render/ScreenFit.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

float ScreenFit::GetScale(int pixelWidth, float designWidth) {
    return designWidth > 0.f ? static_cast<float>(pixelWidth) / designWidth : 1.f;
}

void ScreenFit::Apply(int pixelWidth, int pixelHeight, float designWidth) {
    // The negated test refuses a NaN width too.
    if (pixelWidth <= 0 || pixelHeight <= 0 || !(designWidth > 0.f)) return;
    const float scale = GetScale(pixelWidth, designWidth);
    // A screen of 1080 x 1920 with a design width of 720 gives scale 1.5 and a root 1920 / 1.5 =
    // 1280 units high.
    const Vector2 size{designWidth, static_cast<float>(pixelHeight) / scale};
    for (std::size_t s = 0; s < World::GetSceneCount(); ++s) {
        const Scene* scene = World::GetScene(s);
        if (!scene) continue;
        for (std::size_t r = 0; r < scene->GetRootCount(); ++r) {
            GameObject* root = scene->GetRoot(r);
            if (!root || !root->GetComponent<Canvas>()) continue;
            // The setters return early on equal values: a fitted root stays clean.
            root->GetTransform()->SetRootRect(size, scale);
        }
    }
}

}  // namespace engine
