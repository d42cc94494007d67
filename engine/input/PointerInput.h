#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

class PointerEventData;

// The pointers and the events they send to components (PointerHandlers.h).
// Input hands it the injected pointer events in order, inside the frame;
// everything here runs on the main thread.
//
// Per pointer, in this order:
// - press: the ray cast, enter/exit, the focus move (TextEntry), then the
//   down to the first down handler up the tree from the hit;
// - move: enter/exit (looking through the dragged object), then, past the
//   drag threshold, the begin of the drag, and the drag;
// - release: enter/exit, the up to the pressed object, then the click (same
//   click handler as under the press, no drag) or the drop (to the first drop
//   handler up from the hit), then the end of the drag; a finger then exits
//   everything it was over and is forgotten.
class PointerInput {
  public:
    static void Press(int pointerId, Vector2 position);
    static void Move(int pointerId, Vector2 position);
    // `cancelled`: no click and no drop.
    static void Release(int pointerId, Vector2 position, bool cancelled);
    // Casts again for the pointers that sent nothing this frame, so that
    // enter and exit follow what moved under a still pointer. Once a frame.
    static void RefreshIdlePointers();

    static int GetPrimaryId();
    static Vector2 GetPrimaryPosition();
    static bool IsPrimaryHeld();
    static bool WasPrimaryPressedThisFrame();
    static bool WasPrimaryReleasedThisFrame();
    static bool IsDown(int pointerId);
    static Vector2 GetPosition(int pointerId);
    static int GetDownCount();
    // The pointer's event data; null for a pointer that does not exist (a
    // finger that is not touching).
    static PointerEventData* GetEventData(int pointerId);

    // The setting "input.dragThreshold", pixels (10 by default), read at
    // each press.
    static constexpr int kDefaultDragThreshold = 10;
    // Presses of one click handler closer than this count as one series.
    static constexpr double kClickInterval = 0.3;

    static void Reset();
};

}  // namespace engine
