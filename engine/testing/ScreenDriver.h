#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Key.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class GameObject;
class VirtualClock;

// Drives screens headless, as a user would: taps, long presses and drags
// through the real ray cast and pointer events, typing into input fields,
// the back key, and frames on a virtual clock. Objects are named by path
// (ObjectPath: "Canvas/Home/btPlay"); a gesture on an object aims at the
// centre of its rectangle on screen, so a covered, hidden or untouchable
// object really gets nothing.
//
// Gestures run whole frames (Engine::RunFrame) and return when their last
// event has been handled. They return false, with GetLastError() saying
// why, when the path names nothing (nothing is sent then) or when the ray
// cast at the aim point lands on something other than the object or its
// descendants (the gesture is still sent: what covers the object gets it).
//
//   engine::ScreenDriver driver(clock);
//   ASSERT_TRUE(driver.Tap("Canvas/Home/btPlay"));
//   EXPECT_TRUE(driver.RunUntil([] { return IsOpen("Lobby"); }, 5.0));
class ScreenDriver {
  public:
    static constexpr double kFramesPerSecond = 60.0;

    // Installs `clock` (a new one when null) as the engine's clock.
    explicit ScreenDriver(std::shared_ptr<VirtualClock> clock = nullptr,
                          double framesPerSecond = kFramesPerSecond);

    // ---- Frames
    void StepFrames(int count = 1);
    // Frames of the driver's rate (or `framesPerSecond`) adding up to exactly
    // `seconds`.
    void StepSeconds(double seconds, double framesPerSecond = 0.0);
    // Steps frames until `condition` holds (checked before the first frame
    // and after each); false when `maxSeconds` of virtual time ran out.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds);
    double GetFrameSeconds() const { return frameSeconds_; }
    const std::shared_ptr<VirtualClock>& GetClock() const { return clock_; }

    // ---- Lookups
    static GameObject* Find(std::string_view path);
    // The box around the object's world corners: screen pixels.
    static Rect GetWorldRect(const GameObject& object);
    static std::optional<Rect> GetWorldRect(std::string_view path);
    // What a press at the point would land on, or null.
    static GameObject* GetObjectAt(Vector2 screenPoint);

    // ---- Pointer gestures (the pointer id of SetPointerId, a finger by default)
    void SetPointerId(int pointerId) { pointerId_ = pointerId; }
    int GetPointerId() const { return pointerId_; }
    // Down, one frame, up, one frame.
    bool Tap(std::string_view path);
    void TapAt(Vector2 screenPoint);
    // Down, frames for `seconds`, up, one frame: down and up are handled
    // `seconds` apart.
    bool LongPress(std::string_view path, double seconds);
    // Down on the first object, `steps` moves (a frame each) in a straight
    // line to the second's centre (measured before the drag), up there.
    bool Drag(std::string_view fromPath, std::string_view toPath, int steps = 10);
    bool DragBy(std::string_view path, Vector2 delta, int steps = 10);
    void DragAt(Vector2 from, Vector2 to, int steps = 10);

    // ---- Keys and text
    // Taps the input field at `path` (on the object or below it) and, once
    // it has the focus, types `text` into it; one frame.
    bool Type(std::string_view path, std::string_view text);
    // Into the field that has the focus; false without one.
    bool TypeText(std::string_view text);
    // Key down and up, one frame.
    void PressKey(Key key);
    void PressBack() { PressKey(Key::Back); }

    const std::string& GetLastError() const { return lastError_; }

  private:
    // The aim point of the object at `path`; logs and records a failure.
    std::optional<Vector2> Aim(std::string_view path, GameObject** object = nullptr);
    // Whether a press at the point lands on `object` or below it.
    bool Reaches(const GameObject& object, Vector2 point, std::string_view path);
    bool Fail(std::string message);

    std::shared_ptr<VirtualClock> clock_;
    double frameSeconds_;
    int pointerId_ = 0;
    std::string lastError_;
};

}  // namespace engine
