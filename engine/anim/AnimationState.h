#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatedProperty.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEnd.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class AnimationPlayer;
class GameObject;

// One clip on one AnimationPlayer: its playhead and how it plays. Made and
// owned by the player (AddClip) and valid until the clip is removed. An
// enabled state is a playing one.
class AnimationState {
  public:
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const std::string& GetName() const { return name_; }
    const AnimationClip& GetClip() const { return *clip_; }
    const std::shared_ptr<const AnimationClip>& GetSharedClip() const { return clip_; }

    // Seconds played (times the speed) since the play began; for loops it
    // goes on past the length.
    float GetTime() const { return static_cast<float>(time_); }
    // Jumps there without firing the events in between. Negative is 0.
    void SetTime(float seconds);
    float GetLength() const { return clip_->GetLength(); }
    // Time / length (0 for a clip of length 0).
    float GetNormalizedTime() const;
    void SetNormalizedTime(float value);
    // 1 is the clip's own pace. Negative speeds are refused (logged).
    float GetSpeed() const { return speed_; }
    void SetSpeed(float speed);
    // 0..1: how much of the clip's pose replaces the current one.
    float GetWeight() const { return weight_; }
    void SetWeight(float weight);
    // Enabling starts a play from the current time (without stopping the
    // player's other clips, with no end callback); disabling stops it.
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Starts as the clip's.
    AnimationWrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(AnimationWrapMode mode) { wrapMode_ = mode; }
    // The id of the current (or last) play; 0 before the first.
    std::uint64_t GetPlayId() const { return playId_; }

    // The time in the clip a playhead time poses: clamped to the length for
    // clips that play once, wrapped for loops, folded for ping-pong.
    float GetClipTimeAt(double time) const;
    // Plays once: a wrapping clip of length 0 too.
    bool PlaysOnce() const;

  private:
    friend class AnimationPlayer;

    // One track bound to its target, found once per play.
    struct Binding {
        std::size_t track = 0;
        const AnimatedProperty* property = nullptr;
        WeakRef<GameObject> target;
        // A target was found: when it reads null later, it was destroyed.
        bool hadTarget = false;
    };

    AnimationState(AnimationPlayer* player, std::string name,
                   std::shared_ptr<const AnimationClip> clip);
    // Back to a fresh state on `clip`.
    void Reset(std::shared_ptr<const AnimationClip> clip);

    AnimationPlayer* player_;
    std::string name_;
    std::shared_ptr<const AnimationClip> clip_;
    double time_ = 0.0;
    float speed_ = 1.f;
    float weight_ = 1.f;
    bool enabled_ = false;
    AnimationWrapMode wrapMode_ = AnimationWrapMode::Once;
    std::uint64_t playId_ = 0;
    AnimationEndCallback onEnded_;
    // The events at the playhead's time have not fired yet (time 0 of a play).
    bool startPending_ = true;
    // Removed while the player was stepping: erased when the step is over.
    bool removed_ = false;

    std::vector<Binding> bindings_;
    bool resolved_ = false;
    std::uint64_t resolvedRevision_ = 0;
    // Moves on each time bindings_ is rebuilt, so a walk over it can tell.
    std::uint64_t bindingsVersion_ = 0;
    // Missing targets are logged once per clip.
    bool warned_ = false;
};

}  // namespace engine
