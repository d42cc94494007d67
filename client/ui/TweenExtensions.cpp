/*
 * Animates one property of a transform from its present value to a target over a given time. Each
 * public function only picks a getter, a setter and a blend; the shared template records the
 * origin, hands a step to the app's timer loop and runs the caller's callback at the end. The
 * transform is held weakly throughout, so it may be destroyed while a tween runs.
 */
#include "client/ui/TweenExtensions.h"

#include <algorithm>
#include <string>
#include <utility>

#include "client/core/GlobalTimers.h"
#include "engine/platform/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

namespace CoreExtension {

namespace {

// Records the origin now and hands the step to the app's one frame-time
// loop (GlobalTimers::DoWhile), which ends it with a value of at least 1.
template <class V, class Get, class Set, class Blend>
void Tween(const char* name, engine::RectTransform* t, V target, float time,
           std::function<void()> call, Get get, Set set, Blend blend) {
    // In this case the callback is not run either, so callers must not rely on it for cleanup.
    if (!t || !t->IsAlive()) {
        engine::Log::Error(std::string(name) + ": no transform to tween");
        return;
    }
    engine::WeakRef<engine::RectTransform> ref(t);
    // Read once at the start, so each step blends from the same origin and not from the last
    // step's result. From 10 to 20, a progress of 0.25 sets 12.5.
    const V origin = get(*t);
    GlobalTimers::DoWhile(
        [=](float p) {
            // Looked up anew on each step, since the object can go away between frames; the
            // remaining steps then do nothing.
            engine::RectTransform* transform = ref.Get();
            if (!transform) return;
            // The last step sets the target itself: a blend at 1 may be a
            // rounding away from it.
            set(*transform, p >= 1.f ? target : blend(origin, target, std::clamp(p, 0.f, 1.f)));
        },
        time,
        [ref, call = std::move(call)] {
            // The callback is skipped when the transform is gone by the end, so it can count on
            // the object still being there.
            if (ref && call) call();
        });
}

}  // namespace

// Works on the world position, so a moving parent does not shift the target.
void MoveTo(engine::RectTransform* t, engine::Vector3 value, float time,
            std::function<void()> call) {
    Tween(
        "MoveTo", t, value, time, std::move(call),
        [](const engine::RectTransform& r) { return r.GetPosition(); },
        [](engine::RectTransform& r, engine::Vector3 v) { r.SetPosition(v); },
        engine::Vector3::Lerp);
}

// Works on the position relative to the parent, so the object still follows a parent that moves
// meanwhile.
void MoveToL(engine::RectTransform* t, engine::Vector3 value, float time,
             std::function<void()> call) {
    Tween(
        "MoveToL", t, value, time, std::move(call),
        [](const engine::RectTransform& r) { return r.GetLocalPosition(); },
        [](engine::RectTransform& r, engine::Vector3 v) { r.SetLocalPosition(v); },
        engine::Vector3::Lerp);
}

// Blends the world rotation; RotateToL does the same relative to the parent.
void RotateTo(engine::RectTransform* t, const engine::Quaternion& value, float time,
              std::function<void()> call) {
    Tween(
        "RotateTo", t, value, time, std::move(call),
        [](const engine::RectTransform& r) { return r.GetRotation(); },
        [](engine::RectTransform& r, const engine::Quaternion& q) { r.SetRotation(q); },
        engine::Quaternion::Lerp);
}

void RotateToL(engine::RectTransform* t, const engine::Quaternion& value, float time,
               std::function<void()> call) {
    Tween(
        "RotateToL", t, value, time, std::move(call),
        [](const engine::RectTransform& r) { return r.GetLocalRotation(); },
        [](engine::RectTransform& r, const engine::Quaternion& q) { r.SetLocalRotation(q); },
        engine::Quaternion::Lerp);
}

// The target is a local scale, so the parent's scale still applies on top.
void ScaleTo(engine::RectTransform* t, engine::Vector3 value, float time,
             std::function<void()> call) {
    Tween(
        "ScaleTo", t, value, time, std::move(call),
        [](const engine::RectTransform& r) { return r.GetLocalScale(); },
        [](engine::RectTransform& r, engine::Vector3 v) { r.SetLocalScale(v); },
        engine::Vector3::Lerp);
}

// Changes the size delta and leaves the scale alone, unlike ScaleTo.
void RectScaleTo(engine::RectTransform* t, engine::Vector2 value, float time,
                 std::function<void()> call) {
    Tween(
        "RectScaleTo", t, value, time, std::move(call),
        [](const engine::RectTransform& r) { return r.GetSizeDelta(); },
        [](engine::RectTransform& r, engine::Vector2 v) { r.SetSizeDelta(v); },
        engine::Vector2::Lerp);
}

}  // namespace CoreExtension

}  // namespace vorn
