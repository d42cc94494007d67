/*
 * Turns object paths into screen points, injects pointer, key and text input there, and runs
 * engine frames on a virtual clock so that the input is handled. The path gestures share one
 * course: Aim() finds the point, Reaches() checks what lies under it, then the events go out with
 * frames between them. The clock is shared with the engine and stepped just before each frame.
 * Frames cannot be nested, so stepping from inside one is logged and ignored.
 */
#include "engine/testing/ScreenDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Raycaster.h"
#include "engine/loop/VirtualClock.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPath.h"
#include "engine/ui/InputField.h"

namespace engine {

namespace {

// A field on the object itself wins over one below it; null when there is neither.
InputField* FieldOf(const GameObject& object) {
    if (InputField* own = object.GetComponent<InputField>()) return own;
    return object.GetComponentInChildren<InputField>();
}

}  // namespace

// A rate of zero or less falls back to kFramesPerSecond, which also avoids a division by zero.
ScreenDriver::ScreenDriver(std::shared_ptr<VirtualClock> clock, double framesPerSecond)
    : clock_(clock ? std::move(clock) : std::make_shared<VirtualClock>()),
      frameSeconds_(framesPerSecond > 0.0 ? 1.0 / framesPerSecond : 1.0 / kFramesPerSecond) {
    Engine::SetClock(clock_);
}

// ---- Frames

void ScreenDriver::StepFrames(int count) {
    if (Engine::IsInFrame()) {
        Log::Error("ScreenDriver: frames stepped from inside a frame, ignored");
        return;
    }
    for (int i = 0; i < count; ++i) {
        clock_->Step(frameSeconds_);
        Engine::RunFrame();
    }
}

void ScreenDriver::StepSeconds(double seconds, double framesPerSecond) {
    if (Engine::IsInFrame()) {
        Log::Error("ScreenDriver: frames stepped from inside a frame, ignored");
        return;
    }
    if (seconds <= 0.0) return;
    const double frame = framesPerSecond > 0.0 ? 1.0 / framesPerSecond : frameSeconds_;
    // Equal frames that add up to the time asked for, none longer than a frame.
    const auto frames = static_cast<int>(std::max(1.0, std::ceil(seconds / frame - 1e-9)));
    // For 0.11 s at 60 frames per second the quotient is 6.6, so 7 frames of about 0.0157 s run.
    // The 1e-9 taken off before rounding up keeps a quotient a hair above 6 from becoming 7
    // frames.
    const double step = seconds / frames;
    for (int i = 0; i < frames; ++i) {
        clock_->Step(step);
        Engine::RunFrame();
    }
}

bool ScreenDriver::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    if (condition()) return true;
    double elapsed = 0.0;
    // Time is counted in frames asked for, not read from the clock, so the loop ends even when
    // StepFrames() refuses to run. The 1e-9 absorbs the rounding of the sum: a limit of 0.05 s at
    // 60 per second gives 3 frames, not 4. A limit of zero leaves just the check above.
    while (elapsed + 1e-9 < maxSeconds) {
        StepFrames(1);
        elapsed += frameSeconds_;
        if (condition()) return true;
    }
    return false;
}

// ---- Lookups

GameObject* ScreenDriver::Find(std::string_view path) {
    return ObjectPath::Find(path);
}

Rect ScreenDriver::GetWorldRect(const GameObject& object) {
    const auto corners = object.GetTransform()->GetWorldCorners();
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

std::optional<Rect> ScreenDriver::GetWorldRect(std::string_view path) {
    const GameObject* object = Find(path);
    if (!object) return std::nullopt;
    return GetWorldRect(*object);
}

GameObject* ScreenDriver::GetObjectAt(Vector2 screenPoint) {
    return Raycaster::Raycast(screenPoint).gameObject;
}

// ---- Pointer gestures

bool ScreenDriver::Fail(std::string message) {
    // Returns false so that a caller can record the reason and return in one statement.
    lastError_ = std::move(message);
    Log::Warning("ScreenDriver: " + lastError_);
    return false;
}

std::optional<Vector2> ScreenDriver::Aim(std::string_view path, GameObject** object) {
    GameObject* found = Find(path);
    if (!found) {
        Fail("no object at \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    if (object) *object = found;
    // The centre of the rectangle itself: for a rotated one, its pivot-free
    // middle, not the centre of the box around it.
    const auto corners = found->GetTransform()->GetWorldCorners();
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre at any rotation:
    // (0, 0) and (100, 40) give (50, 20).
    const Vector3 mid = (corners[0] + corners[2]) * 0.5f;
    return Vector2{mid.x, mid.y};
}

bool ScreenDriver::Reaches(const GameObject& object, Vector2 point, std::string_view path) {
    const GameObject* hit = GetObjectAt(point);
    // The hit may be a descendant, such as a label inside a button.
    if (hit && hit->IsChildOf(&object)) return true;
    return Fail("\"" + std::string(path) + "\" is not what a press at its centre reaches (" +
                (hit ? "\"" + hit->GetPath() + "\" is" : "nothing is") + ")");
}

void ScreenDriver::TapAt(Vector2 screenPoint) {
    Input::InjectPointerDown(pointerId_, screenPoint);
    StepFrames(1);
    Input::InjectPointerUp(pointerId_, screenPoint);
    StepFrames(1);
}

bool ScreenDriver::Tap(std::string_view path) {
    GameObject* object = nullptr;
    auto point = Aim(path, &object);
    if (!point) return false;
    // Cleared after Aim() has succeeded, so a failure there keeps its message; Reaches() may then
    // set a new one.
    lastError_.clear();
    // Asked before the press, because the frames that follow may move, cover or destroy the
    // object; it is not touched again afterwards.
    const bool reaches = Reaches(*object, *point, path);
    TapAt(*point);
    return reaches;
}

bool ScreenDriver::LongPress(std::string_view path, double seconds) {
    GameObject* object = nullptr;
    auto point = Aim(path, &object);
    if (!point) return false;
    lastError_.clear();
    const bool reaches = Reaches(*object, *point, path);
    // The down is handled in the first of these frames, the up one frame
    // after the last: `seconds` apart.
    Input::InjectPointerDown(pointerId_, *point);
    // For 0.5 s at 60 per second this runs 30 frames: the down is handled in the first and the up
    // in the 31st. With zero or negative seconds no frame runs here, and both events go into the
    // single frame below.
    StepSeconds(seconds);
    Input::InjectPointerUp(pointerId_, *point);
    StepFrames(1);
    return reaches;
}

void ScreenDriver::DragAt(Vector2 from, Vector2 to, int steps) {
    steps = std::max(1, steps);
    Input::InjectPointerDown(pointerId_, from);
    StepFrames(1);
    // Counting from 1 puts the last move on the target: 4 steps from x = 0 to x = 100 go to 25,
    // 50, 75 and 100. With the press and the release, the drag takes steps + 2 frames.
    for (int i = 1; i <= steps; ++i) {
        Input::InjectPointerMove(pointerId_,
                                 Vector2::Lerp(from, to, static_cast<float>(i) / steps));
        StepFrames(1);
    }
    Input::InjectPointerUp(pointerId_, to);
    StepFrames(1);
}

bool ScreenDriver::Drag(std::string_view fromPath, std::string_view toPath, int steps) {
    GameObject* object = nullptr;
    auto from = Aim(fromPath, &object);
    if (!from) return false;
    // Both ends are found before anything is sent, so a missing target leaves no press behind.
    // Only the start is checked with Reaches(); what lies over the target does not affect the
    // result.
    auto to = Aim(toPath);
    if (!to) return false;
    lastError_.clear();
    const bool reaches = Reaches(*object, *from, fromPath);
    DragAt(*from, *to, steps);
    return reaches;
}

bool ScreenDriver::DragBy(std::string_view path, Vector2 delta, int steps) {
    GameObject* object = nullptr;
    auto from = Aim(path, &object);
    if (!from) return false;
    lastError_.clear();
    const bool reaches = Reaches(*object, *from, path);
    DragAt(*from, *from + delta, steps);
    return reaches;
}

// ---- Keys and text

bool ScreenDriver::Type(std::string_view path, std::string_view text) {
    GameObject* object = Find(path);
    if (!object) return Fail("no object at \"" + std::string(path) + "\"");
    InputField* field = FieldOf(*object);
    if (!field) return Fail("no input field at \"" + std::string(path) + "\"");
    // The tap runs frames in which handlers may destroy the field, so a plain pointer could dangle
    // by the time the focus is checked.
    WeakRef<InputField> ref(field);
    const bool reaches = Tap(path);
    if (!ref || !ref->IsFocused()) {
        // When the tap missed, its own message already says why and is kept.
        if (reaches) Fail("the input field at \"" + std::string(path) + "\" took no focus");
        return false;
    }
    // TypeText() comes first so that the text is sent even after a tap that missed, as long as the
    // field has the focus; the result is still false then.
    return TypeText(text) && reaches;
}

bool ScreenDriver::TypeText(std::string_view text) {
    if (!InputField::GetFocused()) return Fail("no input field has the focus");
    Input::InjectText(text);
    StepFrames(1);
    return true;
}

void ScreenDriver::PressKey(Key key) {
    Input::InjectKeyDown(key);
    Input::InjectKeyUp(key);
    StepFrames(1);
}

}  // namespace engine
