#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/input/Key.h"
#include "engine/math/Vector2.h"

namespace engine {

// The engine's input. The platform (the window, or a test) injects raw
// pointer, key and text events; the frame's Input phase turns them into ray
// casts, pointer events on components (PointerHandlers.h), focus moves and
// text entry into input fields, and the polled state below.
//
// Injected events queue up and are handled in order in the next Input
// phase (by a hook installed with the first injection), so a handler always
// runs inside a frame. Events injected while that phase runs, after the
// hook, wait for the next frame.
//
// Positions are screen pixels, origin at the bottom-left corner, y up: the
// root canvas's world units.
class Input {
  public:
    // The mouse's pointer id; touches use their finger numbers, 0 and up.
    // The mouse hovers (enter and exit without a press); a finger only
    // exists while it touches.
    static constexpr int kMousePointerId = -1;

    // ---- Injection (platform, tests)
    // A press of `pointerId` at `position`. A press of a pointer that is
    // already down releases it first (a lost release).
    static void InjectPointerDown(int pointerId, Vector2 position);
    // The pointer moved: a drag for a pressed pointer, a hover for the mouse.
    // Ignored for a finger that is not down.
    static void InjectPointerMove(int pointerId, Vector2 position);
    // The release; ignored for a pointer that is not down.
    static void InjectPointerUp(int pointerId, Vector2 position);
    // The system took the pointer away (the window lost the focus): the
    // press ends as a release would (up, end of drag, exits) but without a
    // click or a drop.
    static void InjectPointerCancel(int pointerId);
    static void InjectKeyDown(Key key);
    static void InjectKeyUp(Key key);
    // Typed text, UTF-8 (one character or a composed string).
    static void InjectText(std::string_view utf8);

    // ---- The primary pointer
    // The pointer polled code follows: the mouse, or the first finger to go
    // down while no other was; when nothing is pressed, the last one.
    static int GetPrimaryPointerId();
    // Where it is (or was last seen); the origin before any input.
    static Vector2 GetPointerPosition();
    static bool IsPointerHeld();
    // It went down / came up during this frame's Input phase.
    static bool WasPointerPressed();
    static bool WasPointerReleased();

    // ---- Every pointer
    static bool IsPointerDown(int pointerId);
    // Its last position; the origin for a pointer never seen.
    static Vector2 GetPointerPosition(int pointerId);
    static int GetPointerDownCount();

    // ---- Keys
    static bool IsKeyHeld(Key key);
    // Went down during this frame's Input phase.
    static bool WasKeyPressed(Key key);
    // The back key went down this frame and nothing took it: while the
    // on-screen keyboard shows, the back key closes it instead.
    static bool WasBackPressed();
    // Called, in the Input phase, for each back press that WasBackPressed()
    // reports; a listener added or removed inside a call counts from the
    // next press.
    using ListenerId = std::uint64_t;
    static ListenerId AddBackListener(std::function<void()> listener);
    static bool RemoveBackListener(ListenerId id);

    // ---- Frame
    // Handles everything injected so far. The Input phase calls it; the
    // window may call it at once after pumping its events. Logged and
    // ignored outside a frame.
    static void ProcessEvents();

    // Back to the start state: no queued events, no pointer, no key held,
    // no listener, no hook. An engine reset (which drops the hook) does the
    // same at the next call of any of the above.
    static void Reset();
};

}  // namespace engine
