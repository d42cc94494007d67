/*
 * Keeps the keys of a track sorted by time and computes the value between them. The AddKey
 * overloads build a Keyframe and end in the one that inserts it; sampling finds the two keys
 * around a time by binary search, so its result rests on that order. Outside the keys, values are
 * held and not extrapolated.
 */
#include "engine/anim/AnimationTrack.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace engine {

AnimationTrack::AnimationTrack(std::string path, std::string componentType, std::string property)
    : path_(std::move(path)),
      componentType_(std::move(componentType)),
      property_(std::move(property)) {}

AnimationTrack& AnimationTrack::AddKey(Keyframe key) {
    // The first key later than the new one: with keys at 0, 1 and 2, a second key at 1 goes in
    // before 2.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, std::move(key));
    return *this;
}

AnimationTrack& AnimationTrack::AddKey(float time, float value, KeyInterpolation interpolation) {
    return AddKey(time, {value}, interpolation);
}

AnimationTrack& AnimationTrack::AddKey(float time, std::initializer_list<float> values,
                                       KeyInterpolation interpolation) {
    Keyframe key;
    key.time = time;
    key.interpolation = interpolation;
    std::size_t i = 0;
    for (float v : values) {
        // Values past the size of the array are dropped; components not given keep their default.
        if (i < key.value.v.size()) key.value.v[i++] = v;
    }
    return AddKey(std::move(key));
}

AnimationTrack& AnimationTrack::AddKey(float time, std::string name) {
    Keyframe key;
    key.time = time;
    key.value.name = std::move(name);
    // Names cannot be blended, so the key holds whatever kind Sample is asked for.
    key.interpolation = KeyInterpolation::Constant;
    return AddKey(std::move(key));
}

float AnimationTrack::GetEndTime() const {
    return keys_.empty() ? 0.f : keys_.back().time;
}

AnimValue AnimationTrack::Sample(float time, const AnimatedProperty& property) const {
    return Sample(time, property.IsDiscrete() ? AnimValueKind::Discrete : property.kind,
                  property.components);
}

AnimValue AnimationTrack::Sample(float time, AnimValueKind kind, int components) const {
    if (keys_.empty()) return {};
    // Strictly less: at the first key's own time the search below runs, so the last of several
    // keys there wins.
    if (time < keys_.front().time) return keys_.front().value;
    // The first key after `time`; the one before it starts the segment.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys_.end()) return keys_.back().value;
    const Keyframe& a = *std::prev(next);
    const Keyframe& b = *next;
    if (kind == AnimValueKind::Discrete || a.interpolation == KeyInterpolation::Constant) {
        return a.value;
    }
    // b.time > time >= a.time, so the span is positive.
    float u = (time - a.time) / (b.time - a.time);
    // With keys at 1 and 3, time 2.5 gives u = 0.75, which EaseIn turns into 0.5625.
    float e = ApplyKeyInterpolation(a.interpolation, u);

    AnimValue out;
    if (kind == AnimValueKind::Rotation) {
        // The four floats are one rotation, so they blend together and `components` is not used.
        Quaternion q =
            Quaternion::Lerp({a.value.v[0], a.value.v[1], a.value.v[2], a.value.v[3]},
                             {b.value.v[0], b.value.v[1], b.value.v[2], b.value.v[3]}, e);
        out.v = {q.x, q.y, q.z, q.w};
        return out;
    }
    int n = std::clamp(components, 0, static_cast<int>(out.v.size()));
    for (int i = 0; i < n; ++i) out.v[i] = Mathf::Lerp(a.value.v[i], b.value.v[i], e);
    return out;
}

}  // namespace engine
