/*
 * Holds one clip's playhead and settings and maps the running time to a time inside the clip. For
 * repeating clips time_ grows past the length and is folded only when a pose is sampled, which
 * lets the player count laps. Enabling goes through the player, which hands out play ids and
 * reports ends.
 */
#include "engine/anim/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationPlayer.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"

namespace engine {

AnimationState::AnimationState(AnimationPlayer* player, std::string name,
                               std::shared_ptr<const AnimationClip> clip)
    : player_(player), name_(std::move(name)) {
    Reset(std::move(clip));
}

void AnimationState::Reset(std::shared_ptr<const AnimationClip> clip) {
    clip_ = std::move(clip);
    time_ = 0.0;
    speed_ = 1.f;
    weight_ = 1.f;
    enabled_ = false;
    wrapMode_ = clip_->GetWrapMode();
    onEnded_ = nullptr;
    startPending_ = true;
    removed_ = false;
    bindings_.clear();
    // Counted up, not zeroed, so an ApplyPose loop still running over the old bindings notices and
    // stops.
    ++bindingsVersion_;
    resolved_ = false;
    warned_ = false;
}

void AnimationState::SetTime(float seconds) {
    // NaN fails the comparison and becomes 0 too.
    time_ = seconds > 0.f ? seconds : 0.0;
    startPending_ = time_ == 0.0;
}

float AnimationState::GetNormalizedTime() const {
    float length = GetLength();
    return length > 0.f ? static_cast<float>(time_ / length) : 0.f;
}

void AnimationState::SetNormalizedTime(float value) {
    SetTime(value * GetLength());
}

void AnimationState::SetSpeed(float speed) {
    if (!(speed >= 0.f) || std::isinf(speed)) {
        Log::Error(player_->GetPath() + ": clip \"" + name_ + "\": speed " + std::to_string(speed) +
                   " refused (must be 0 or more)");
        return;
    }
    speed_ = speed;
}

void AnimationState::SetWeight(float weight) {
    weight_ = std::isnan(weight) ? 1.f : Mathf::Clamp01(weight);
}

void AnimationState::SetEnabled(bool enabled) {
    player_->SetStateEnabled(*this, enabled);
}

bool AnimationState::PlaysOnce() const {
    // A clip without length counts as playing once, which keeps 0 out of the fmod and lap
    // divisions.
    return wrapMode_ == AnimationWrapMode::Once || !(GetLength() > 0.f);
}

float AnimationState::GetClipTimeAt(double time) const {
    double length = GetLength();
    if (time < 0.0) time = 0.0;
    if (PlaysOnce()) return static_cast<float>(std::min(time, length));
    if (wrapMode_ == AnimationWrapMode::Loop) return static_cast<float>(std::fmod(time, length));
    // With length 2, time 3 reads 4 - 3 = 1 on the way back, and time 5 folds to 1.
    double folded = std::fmod(time, 2.0 * length);
    return static_cast<float>(folded <= length ? folded : 2.0 * length - folded);
}

}  // namespace engine
