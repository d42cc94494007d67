/*
 * Holds a clip's tracks and events and works out how long it runs, and converts wrap modes to and
 * from their names in clip files. The automatic length relies on AddEvent() keeping the events
 * sorted by time.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

float AnimationClip::GetLength() const {
    // Without a set length the later end wins: a last key at 1.2 and a last event at 1.5 give 1.5,
    // and an empty clip gives 0.
    if (length_) return *length_;
    float end = 0.f;
    for (const AnimationTrack& track : tracks_) end = std::max(end, track.GetEndTime());
    if (!events_.empty()) end = std::max(end, events_.back().time);
    return end;
}

void AnimationClip::SetLength(std::optional<float> seconds) {
    // Written as "not above 0" so that NaN becomes 0 too.
    if (seconds && !(*seconds > 0.f)) seconds = 0.f;
    length_ = seconds;
}

AnimationTrack& AnimationClip::AddTrack(std::string path, std::string componentType,
                                        std::string property) {
    // A deque does not move its elements when it grows at the end, which keeps earlier references
    // valid.
    return tracks_.emplace_back(std::move(path), std::move(componentType), std::move(property));
}

void AnimationClip::AddEvent(AnimationEvent event) {
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

std::optional<AnimationWrapMode> ParseAnimationWrapMode(std::string_view name) {
    if (name == "once") return AnimationWrapMode::Once;
    if (name == "loop") return AnimationWrapMode::Loop;
    if (name == "pingPong") return AnimationWrapMode::PingPong;
    return std::nullopt;
}

std::string_view GetAnimationWrapModeName(AnimationWrapMode mode) {
    switch (mode) {
        case AnimationWrapMode::Once:
            return "once";
        case AnimationWrapMode::Loop:
            return "loop";
        case AnimationWrapMode::PingPong:
            return "pingPong";
    }
    return "once";
}

}  // namespace engine
