/*
 * Finds a canvas's place among nested canvases by climbing the object tree on each call.
 * GetParentCanvas makes one step, and the root and render order queries repeat it, so nothing
 * needs updating when objects are moved.
 */
#include "engine/ui/Canvas.h"

#include "engine/assets/SceneFields.h"
#include "engine/scene/GameObject.h"

namespace engine {

Canvas* Canvas::GetParentCanvas() const {
    GameObject* object = GetGameObject();
    // The search starts at the parent object so that this canvas does not find itself.
    GameObject* parent = object ? object->GetParent() : nullptr;
    return parent ? parent->GetComponentInParent<Canvas>() : nullptr;
}

bool Canvas::IsRootCanvas() const {
    return GetParentCanvas() == nullptr;
}

Canvas* Canvas::GetRootCanvas() const {
    const Canvas* canvas = this;
    while (Canvas* parent = canvas->GetParentCanvas()) canvas = parent;
    return const_cast<Canvas*>(canvas);
}

int Canvas::GetRenderOrder() const {
    const Canvas* canvas = this;
    // An overriding canvas of order 5 under a root of order 1 gives 5 to the plain canvases inside
    // it.
    while (!canvas->overrideSorting_) {
        Canvas* parent = canvas->GetParentCanvas();
        if (!parent) break;
        canvas = parent;
    }
    return canvas->sortingOrder_;
}

void Canvas::LoadFields(const SceneFields& fields) {
    overrideSorting_ = fields.GetBool("overrideSorting", overrideSorting_);
    sortingOrder_ = fields.GetInt("sortingOrder", sortingOrder_);
}

}  // namespace engine
