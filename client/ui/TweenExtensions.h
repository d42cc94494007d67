#pragma once

#include <functional>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class RectTransform;
}

namespace vorn {

// Frame-driven tweens of a transform. Each records where the property is now,
// then steps through GlobalTimers::DoWhile (frame time, in the frame loop's
// task phase), setting the property to the blend at elapsed / time (clamped
// to 0..1, no easing): linear for vectors, normalised linear for rotations.
// The frame in which the elapsed time reaches `time` sets the target exactly
// and then runs `call` once. A time of 0 or less lands on the target in the
// first frame. Nothing cancels a tween; one whose transform is destroyed
// writes nothing more and never calls back.
namespace CoreExtension {

// World position.
void MoveTo(engine::RectTransform* t, engine::Vector3 value, float time,
            std::function<void()> call = {});
// Position in the parent's space.
void MoveToL(engine::RectTransform* t, engine::Vector3 value, float time,
             std::function<void()> call = {});
// World rotation.
void RotateTo(engine::RectTransform* t, const engine::Quaternion& value, float time,
              std::function<void()> call = {});
// Rotation relative to the parent.
void RotateToL(engine::RectTransform* t, const engine::Quaternion& value, float time,
               std::function<void()> call = {});
// Local scale.
void ScaleTo(engine::RectTransform* t, engine::Vector3 value, float time,
             std::function<void()> call = {});
// The size delta (width and height beyond what the anchors span).
void RectScaleTo(engine::RectTransform* t, engine::Vector2 value, float time,
                 std::function<void()> call = {});

}  // namespace CoreExtension

}  // namespace vorn
