#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEnd.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationState.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Which clock moves an AnimationPlayer in the frame loop.
enum class AnimationUpdateMode {
    // The frame time times the time scale.
    Scaled,
    // The frame time as it was.
    Unscaled,
    // Not by the frame loop: only by Step().
    Manual,
};

// Plays named clips on its object and the objects below it.
//
// Each clip has a state (AnimationState): playhead, speed, weight, wrap mode,
// enabled flag. Play(name) stops the other clips and starts that one from 0;
// every play started this way ends exactly once, reported to its own
// callback and to onClipEnded: Completed when a clip that plays once reaches
// its end (its final pose stays), Superseded when a later Play() stopped it,
// Stopped for Stop() and the like.
//
// The player moves in the frame loop's update phase (AnimationUpdateMode) or
// by hand with Step(). Each step applies the pose of every playing clip, then
// fires, in time order, every event the playhead passed (once per pass, also
// over several loops in one step). An event calls, on each component of this
// object, the AnimationEventReceiver handler of its method (the player is a
// receiver too), else the scene method of that name its type registered with
// ComponentRegistry; with neither anywhere it is logged.
//
// Track targets are looked up by path when a clip plays and kept; a target
// that is destroyed is looked up again once (a missing one is logged and
// skipped). Call InvalidateTargets() after renaming or moving objects under a
// playing clip.
class AnimationPlayer : public Behaviour, public AnimationEventReceiver {
    VORN_COMPONENT(AnimationPlayer, Behaviour)

  public:
    AnimationPlayer() = default;
    ~AnimationPlayer() override;

    // ---- Clips
    // Adds the clip under `name` (the clip's own name when empty); a clip of
    // that name is replaced (stopped first). Null when the clip or the name
    // is missing (logged).
    AnimationState* AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    // The clip from AnimationClipLibrary, under its own name; null (logged
    // with the reason) when it cannot be loaded.
    AnimationState* AddClipFromAsset(std::string_view assetName);
    // Stops the clip first. False when there is none of that name.
    bool RemoveClip(std::string_view name);
    bool HasClip(std::string_view name) const { return FindState(name) != nullptr; }
    const AnimationClip* GetClip(std::string_view name) const;
    AnimationState* GetState(std::string_view name) const { return FindState(name); }
    // In the order they were added; the first is the default clip.
    std::vector<std::string> GetClipNames() const;
    std::size_t GetClipCount() const;

    // Plays the default clip each time the component is enabled.
    bool IsPlayAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool value) { playAutomatically_ = value; }

    // ---- Playback
    // Stops every other clip, then plays `name` from time 0 (applying its
    // pose at 0 at once). Returns the play's id, or 0 when there is no such
    // clip (logged). `onEnded` is called once when this play ends.
    std::uint64_t Play(std::string_view name, AnimationEndCallback onEnded = {});
    // The default clip; 0 when there are no clips.
    std::uint64_t Play();
    // Every clip; their poses stay as they are and their time goes back to 0.
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Back to time 0 (the events there fire again); playing clips go on playing.
    void Rewind();
    void Rewind(std::string_view name);

    // ---- Poses without playing
    // Applies every playing clip's pose at its current time.
    void Sample();
    // Applies the clip's pose at `time` (clamped for clips that play once,
    // so past the end gives the final pose; wrapped for loops). Fires no
    // event and changes no state. False when there is no such clip (logged).
    bool SampleAt(std::string_view name, float time);

    // ---- Time
    // Moves every playing clip on by `deltaTime` seconds (times its speed).
    void Step(float deltaTime);
    AnimationUpdateMode GetUpdateMode() const { return updateMode_; }
    void SetUpdateMode(AnimationUpdateMode mode) { updateMode_ = mode; }
    // Forgets the track targets: they are looked up again at the next pose.
    void InvalidateTargets();

    // Every play's end, after the play's own callback.
    AnimationEndCallback onClipEnded;

  protected:
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    friend class AnimationState;

    struct PendingEnd {
        AnimationEnd end;
        AnimationEndCallback callback;
    };

    AnimationState* FindState(std::string_view name) const;
    bool CheckUsable(std::string_view operation) const;
    void SetStateEnabled(AnimationState& state, bool enabled);
    // State first: disables the state and queues its report.
    void EndState(AnimationState& state, AnimationEndReason reason, std::vector<PendingEnd>& out);
    void Deliver(std::vector<PendingEnd>& ends);
    void StepState(AnimationState& state, std::uint64_t playId, double deltaTime);
    void FireEvents(AnimationState& state, std::uint64_t playId, double from, double to,
                    bool includeFrom, bool ending);
    // False when the walk must stop (the player or the play went away).
    bool DispatchEvent(const AnimationEvent& event, const AnimationState& state);
    void ApplyPose(AnimationState& state, float clipTime, float weight);
    void EnsureResolved(AnimationState& state);
    void Resolve(AnimationState& state);
    GameObject* FindTarget(std::string_view path) const;
    void EraseRemoved();

    std::vector<std::unique_ptr<AnimationState>> states_;
    AnimationUpdateMode updateMode_ = AnimationUpdateMode::Scaled;
    bool playAutomatically_ = false;
    int stepping_ = 0;
};

}  // namespace engine
