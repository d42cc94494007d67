/*
 * Works out which part of the world the masks above an object leave visible. Each enabled mask
 * gives the box around its corners, and the walk up the parents narrows one rectangle by each box
 * in turn. The point test builds on that result.
 */
#include "engine/ui/Mask.h"

#include <algorithm>

#include "engine/assets/SceneFields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"

namespace engine {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    const float left = std::max(a.x, b.x);
    const float bottom = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float top = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that don't meet would give a negative size: spans 0..10 and 20..30 give 10 - 20,
    // held at 0.
    return {left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom)};
}

}  // namespace

Rect Mask::GetWorldRect() const {
    RectTransform* rect = GetTransform();
    if (!rect) return {};
    const auto corners = rect->GetWorldCorners();
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

std::optional<Rect> Mask::GetClipRect(const GameObject& object) {
    std::optional<Rect> clip;
    // Starting at the parent leaves a mask's own object unclipped by it.
    for (const GameObject* o = object.GetParent(); o; o = o->GetParent()) {
        for (const Mask* mask : o->GetComponents<Mask>()) {
            if (!mask->IsEnabled()) continue;
            Rect rect = mask->GetWorldRect();
            clip = clip ? Intersect(*clip, rect) : rect;
        }
    }
    return clip;
}

bool Mask::IsClipped(const GameObject& object, Vector2 worldPoint) {
    auto clip = GetClipRect(object);
    // Without a mask nothing is hidden; an empty rectangle hides every point, whatever Contains
    // says of its edge.
    return clip && (clip->width <= 0.f || clip->height <= 0.f || !clip->Contains(worldPoint));
}

void Mask::LoadFields(const SceneFields& fields) {
    showMaskGraphic_ = fields.GetBool("showMaskGraphic", showMaskGraphic_);
}

}  // namespace engine
