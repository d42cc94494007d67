#pragma once

#include <optional>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class GameObject;
class SceneFields;

// Clips everything below its object to its rectangle (scroll viewports).
// Clipping is rectangular and axis-aligned in world space: a rotated mask
// clips to the box around its corners. Masks nest: what is below several
// sees the intersection. A disabled mask clips nothing.
class Mask : public Behaviour {
    VORN_COMPONENT(Mask, Behaviour)

  public:
    Mask() = default;

    // Whether the mask's own graphic (the viewport's image) is drawn.
    bool IsShowingMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool show) { showMaskGraphic_ = show; }

    // The box around this mask's rectangle in world space.
    Rect GetWorldRect() const;

    // The world rectangle the enabled masks above `object` (not on it) leave
    // visible; nothing when none clips it. An empty intersection has zero size.
    static std::optional<Rect> GetClipRect(const GameObject& object);
    // True when a mask above `object` hides the world point.
    static bool IsClipped(const GameObject& object, Vector2 worldPoint);

    // Field "showMaskGraphic".
    void LoadFields(const SceneFields& fields);

  private:
    bool showMaskGraphic_ = true;
};

}  // namespace engine
