#pragma once

#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

class GameObject;
class Graphic;
class RectTransform;

// What a ray cast found: the topmost touchable graphic under a point.
struct RaycastHit {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;

    explicit operator bool() const { return graphic != nullptr; }
};

// Ray casts from a screen point (pixels, origin bottom-left: the root
// canvas's world units) into the graphics, front to back in draw order
// (DrawOrder), so that what is seen on top is what is touched.
//
// A graphic takes the touch when it draws (active, enabled, no disabled
// canvas above it), is a raycast target (the no-touch flag is off), no
// enabled canvas group on its way lets touches through (blocksRaycasts
// false), the masks above it leave the point visible, and the point lies in
// its rectangle. A transparent graphic (colour or group alpha 0) still takes
// it. Rectangles may be rotated or scaled in any way: the screen ray is
// followed into the rectangle's own plane.
class Raycaster {
  public:
    // The topmost graphic under the point; everything at or below
    // `lookThrough` is skipped (the object being dragged).
    static RaycastHit Raycast(Vector2 screenPoint, const GameObject* lookThrough = nullptr);
    // Every graphic under the point, topmost first.
    static std::vector<RaycastHit> RaycastAll(Vector2 screenPoint,
                                              const GameObject* lookThrough = nullptr);
    // Whether the screen point falls inside the rectangle (edges included).
    static bool ContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
};

}  // namespace engine
