/*
 * Holds the tint and touch flag shared by drawn components, and counts changes to the drawing.
 * IsRaycastable combines the component's own state with that of the canvases and groups above it.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/SceneFields.h"
#include "engine/ui/CanvasVisibility.h"

namespace engine {

void Graphic::SetColor(Color color) {
    if (color == color_) return;
    color_ = color;
    MarkChanged();
}

void Graphic::SetRaycastTarget(bool raycastTarget) {
    // Touch handling does not alter the drawing, so the revision stays put.
    raycastTarget_ = raycastTarget;
}

bool Graphic::IsRaycastable() const {
    // The cheap local tests spare most refusals the climb up the tree.
    if (!raycastTarget_ || !IsActiveAndEnabled()) return false;
    return CanvasVisibility::Evaluate(*GetGameObject()).receivesRaycasts;
}

void Graphic::LoadFields(const SceneFields& fields) {
    SetColor(fields.GetColor("color", color_));
    SetRaycastTarget(fields.GetBool("raycastTarget", raycastTarget_));
}

}  // namespace engine
