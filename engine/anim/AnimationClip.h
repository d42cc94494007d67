#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimationTrack.h"

namespace engine {

// What a clip does when its playhead reaches the end.
enum class AnimationWrapMode {
    // Stops there; the final pose stays.
    Once,
    // Starts again from 0.
    Loop,
    // Runs back to 0, then forward again.
    PingPong,
};

// Keyframe tracks on properties of an object and its descendants, and events
// at chosen times: what an AnimationPlayer plays. Built in code or read from
// a clip file (AnimationClipReader); shared, unchanged, by the players that
// hold it.
class AnimationClip {
  public:
    explicit AnimationClip(std::string name = {}) : name_(std::move(name)) {}

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    AnimationWrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(AnimationWrapMode mode) { wrapMode_ = mode; }

    // The explicit length when one was set, else the time of the last key or
    // event.
    float GetLength() const;
    // Empty goes back to the automatic length. Negative values count as 0.
    void SetLength(std::optional<float> seconds);
    bool HasExplicitLength() const { return length_.has_value(); }

    // The returned reference stays valid while the clip lives.
    AnimationTrack& AddTrack(std::string path, std::string componentType, std::string property);
    const std::deque<AnimationTrack>& GetTracks() const { return tracks_; }

    // Events stay in time order; events at the same time keep the order they
    // were added in.
    void AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& GetEvents() const { return events_; }

  private:
    std::string name_;
    AnimationWrapMode wrapMode_ = AnimationWrapMode::Once;
    std::optional<float> length_;
    std::deque<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

// "once", "loop", "pingPong"; empty for an unknown name.
std::optional<AnimationWrapMode> ParseAnimationWrapMode(std::string_view name);
std::string_view GetAnimationWrapModeName(AnimationWrapMode mode);

}  // namespace engine
