#pragma once

#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class Graphic;

// One pointer's state as its handlers see it. Each pointer keeps one
// object for as long as it exists, so a handler may keep a pointer to it for
// the duration of a call; the object references are weak and read null once
// their target is destroyed. Positions are screen pixels (origin
// bottom-left).
class PointerEventData {
  public:
    explicit PointerEventData(int id) : pointerId(id) {}

    bool IsMouse() const { return pointerId == Input::kMousePointerId; }
    // Moved since the previous event of this pointer.
    bool IsPointerMoving() const { return delta.x != 0.f || delta.y != 0.f; }
    bool IsDragging() const { return dragging; }

    GameObject* GetPointerPress() const { return pointerPress.Get(); }
    GameObject* GetPointerDrag() const { return pointerDrag.Get(); }
    GameObject* GetPointerEnter() const { return pointerEnter.Get(); }

    int pointerId;
    // Where the pointer is now, and how far it moved since its last event.
    Vector2 position;
    Vector2 delta;
    // Where the current (or last) press began.
    Vector2 pressPosition;

    // The object under the pointer: the one of the topmost touchable graphic
    // (null over nothing), and the graphic itself.
    WeakRef<GameObject> pointerEnter;
    WeakRef<Graphic> hitGraphic;
    // Every object the pointer is over, the hit first then its ancestors, as
    // far as enter events went.
    std::vector<WeakRef<GameObject>> hovered;

    // The object that got the down (or, when nothing up the tree handles
    // downs, the click handler under the press); the up goes to it. Null
    // between presses.
    WeakRef<GameObject> pointerPress;
    // The object the press landed on, handler or not.
    WeakRef<GameObject> rawPointerPress;
    // The click handler under the press, and whether a release may still
    // click it (a drag ends that).
    WeakRef<GameObject> pointerClick;
    bool eligibleForClick = false;
    // Presses of the same click handler less than a click interval apart
    // count up; clickTime is the last press, unscaled seconds.
    int clickCount = 0;
    double clickTime = 0.0;

    // The object that gets the drag events of this press (found at the
    // press); the drag begins once the pointer moved past the drag threshold
    // from the press position, or at the first move when a down handler
    // turned useDragThreshold off (it is on again at every press).
    WeakRef<GameObject> pointerDrag;
    bool dragging = false;
    bool useDragThreshold = true;
};

}  // namespace engine
