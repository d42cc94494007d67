#include "client/ui/TweenExtensions.h"

#include <algorithm>
#include <utility>

#include "engine/app/Engine.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/WeakRef.h"

namespace CoreExtension {

namespace {

// Frame times are floats: 30 frames of 1/30 s may sum to a hair under 1 s.
// Within this much of the end the tween counts as arrived, so it does not
// take one extra frame.
constexpr double kArrivalTolerance = 1e-5;

template <class V, class Get, class Set, class Blend>
void Tween(const char* name, engine::RectTransform* t, V target, float time,
           std::function<void()> call, Get get, Set set, Blend blend) {
    if (!t || !t->IsAlive()) {
        engine::Log::Error(std::string(name) + ": no transform to tween");
        return;
    }
    engine::WeakRef<engine::RectTransform> ref(t);
    const V origin = get(*t);
    double elapsed = 0.0;
    engine::Engine::AddFrameTask([=, call = std::move(call)]() mutable {
        engine::RectTransform* transform = ref.Get();
        if (!transform) return false;
        elapsed += engine::Time::GetDeltaTime();
        const bool done = time <= 0.f || elapsed >= time - kArrivalTolerance * std::max(1.f, time);
        if (done) {
            set(*transform, target);
            if (call) call();
            return false;
        }
        const float p = std::clamp(static_cast<float>(elapsed / time), 0.f, 1.f);
        set(*transform, blend(origin, target, p));
        return true;
    });
}

}  // namespace

void MoveTo(engine::RectTransform* t, engine::Vector3 value, float time,
            std::function<void()> call) {
    Tween(
        "MoveTo", t, value, time, std::move(call),
        [](const engine::RectTransform& r) { return r.GetPosition(); },
        [](engine::RectTransform& r, engine::Vector3 v) { r.SetPosition(v); },
        engine::Vector3::Lerp);
}

void MoveToL(engine::RectTransform* t, engine::Vector3 value, float time,
             std::function<void()> call) {
    Tween(
        "MoveToL", t, value, time, std::move(call),
        [](const engine::RectTransform& r) { return r.GetLocalPosition(); },
        [](engine::RectTransform& r, engine::Vector3 v) { r.SetLocalPosition(v); },
        engine::Vector3::Lerp);
}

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

void ScaleTo(engine::RectTransform* t, engine::Vector3 value, float time,
             std::function<void()> call) {
    Tween(
        "ScaleTo", t, value, time, std::move(call),
        [](const engine::RectTransform& r) { return r.GetLocalScale(); },
        [](engine::RectTransform& r, engine::Vector3 v) { r.SetLocalScale(v); },
        engine::Vector3::Lerp);
}

void RectScaleTo(engine::RectTransform* t, engine::Vector2 value, float time,
                 std::function<void()> call) {
    Tween(
        "RectScaleTo", t, value, time, std::move(call),
        [](const engine::RectTransform& r) { return r.GetSizeDelta(); },
        [](engine::RectTransform& r, engine::Vector2 v) { r.SetSizeDelta(v); },
        engine::Vector2::Lerp);
}

}  // namespace CoreExtension
