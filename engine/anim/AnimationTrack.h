#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimatedProperty.h"
#include "engine/anim/KeyInterpolation.h"

namespace engine {

// One key of a track: a value at a time (seconds from the clip's start) and
// how the track moves on from it to the next key.
struct Keyframe {
    float time = 0.f;
    AnimValue value;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
};

// The keyframes of one property on one object: the object by its path from
// the animation player's object ("" for the object itself, "Box/Title" for a
// grandchild), the property by component type and property name, as
// AnimatedProperties knows them.
class AnimationTrack {
  public:
    AnimationTrack() = default;
    AnimationTrack(std::string path, std::string componentType, std::string property);

    const std::string& GetPath() const { return path_; }
    const std::string& GetComponentType() const { return componentType_; }
    const std::string& GetProperty() const { return property_; }

    // Keys stay in time order; a key at the same time as others goes after
    // them, so two keys at one time make an instant jump.
    AnimationTrack& AddKey(Keyframe key);
    AnimationTrack& AddKey(float time, float value,
                           KeyInterpolation interpolation = KeyInterpolation::Linear);
    AnimationTrack& AddKey(float time, std::initializer_list<float> values,
                           KeyInterpolation interpolation = KeyInterpolation::Linear);
    // A name-valued key (a sprite).
    AnimationTrack& AddKey(float time, std::string name);
    const std::vector<Keyframe>& GetKeys() const { return keys_; }
    // The last key's time; 0 without keys.
    float GetEndTime() const;

    // The value at `time`: the first key's before it, the last key's after
    // it, and in between what the earlier key's interpolation gives. A
    // Discrete property steps whatever the keys say; `components` floats
    // are blended (the rest are left 0). Empty without keys.
    AnimValue Sample(float time, AnimValueKind kind, int components) const;
    AnimValue Sample(float time, const AnimatedProperty& property) const;

  private:
    std::string path_;
    std::string componentType_;
    std::string property_;
    std::vector<Keyframe> keys_;
};

}  // namespace engine
