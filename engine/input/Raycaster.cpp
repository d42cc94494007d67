#include "engine/input/Raycaster.h"

#include <cmath>

#include "engine/render/DrawOrder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// Whether a drawn item can take a touch at the point, short of the
// rectangle test.
bool Touchable(const DrawItem& item, Vector2 point, const GameObject* lookThrough) {
    const Graphic* graphic = item.graphic;
    if (!graphic || !graphic->IsAlive() || !graphic->IsRaycastTarget()) return false;
    if (!item.blocksRaycasts) return false;
    if (item.clip) {
        const Rect& clip = *item.clip;
        if (clip.width <= 0.f || clip.height <= 0.f || !clip.Contains(point)) return false;
    }
    if (lookThrough && graphic->GetGameObject()->IsChildOf(lookThrough)) return false;
    return true;
}

// Front to back; stops at the first hit unless `all`.
std::vector<RaycastHit> Cast(Vector2 point, const GameObject* lookThrough, bool all) {
    std::vector<RaycastHit> hits;
    const std::vector<DrawItem> items = DrawOrder::Collect();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!Touchable(*it, point, lookThrough)) continue;
        const RectTransform* rect = it->graphic->GetTransform();
        if (!rect || !Raycaster::ContainsScreenPoint(*rect, point)) continue;
        hits.push_back({it->graphic, it->graphic->GetGameObject()});
        if (!all) break;
    }
    return hits;
}

}  // namespace

RaycastHit Raycaster::Raycast(Vector2 screenPoint, const GameObject* lookThrough) {
    auto hits = Cast(screenPoint, lookThrough, false);
    return hits.empty() ? RaycastHit{} : hits.front();
}

std::vector<RaycastHit> Raycaster::RaycastAll(Vector2 screenPoint, const GameObject* lookThrough) {
    return Cast(screenPoint, lookThrough, true);
}

bool Raycaster::ContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    // The screen ray runs along z; in the rectangle's local space it meets
    // the plane z = 0 wherever the rectangle is turned, unless edge-on.
    const Matrix4x4& toLocal = rect.GetWorldToLocalMatrix();
    const Vector3 origin = toLocal.MultiplyPoint({screenPoint.x, screenPoint.y, 0.f});
    const Vector3 direction = toLocal.MultiplyVector({0.f, 0.f, 1.f});
    if (std::fabs(direction.z) < 1e-6f) return false;
    const float t = -origin.z / direction.z;
    const Vector2 local{origin.x + direction.x * t, origin.y + direction.y * t};
    const Rect r = rect.GetRect();
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    return r.Contains(local);
}

}  // namespace engine
