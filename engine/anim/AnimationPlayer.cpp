/*
 * Moves the playheads of named clips, writes the sampled values into scene objects and calls
 * handlers for the events passed. Step takes a snapshot of the running plays and hands them to
 * StepState, which advances the time, ends a finished play, applies the pose, fires events and
 * delivers the end report last. Setters, handlers and callbacks may call back into the player, so
 * a play is identified by its state together with playId_, and end reports are queued before any
 * callback runs. States removed during a step are only marked, and erased no earlier than the end
 * of the outermost step.
 */
#include "engine/anim/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClipLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/MethodArg.h"
#include "engine/loop/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPath.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Unique over every player, so that an id never names two plays.
std::uint64_t nextPlayId = 1;

// A huge step over a tiny loop fires the events of this many loops at most
// (the most recent ones).
constexpr double kMaxLapsPerStep = 1000.0;

// Discrete values cannot be mixed, so they switch at half weight: 0.49 keeps `from`, 0.5 takes
// `to`.
AnimValue Blend(const AnimValue& from, const AnimValue& to, float weight,
                const AnimatedProperty& property) {
    if (property.IsDiscrete()) return weight >= 0.5f ? to : from;
    AnimValue out = to;
    if (property.kind == AnimValueKind::Rotation) {
        Quaternion q = Quaternion::Lerp({from.v[0], from.v[1], from.v[2], from.v[3]},
                                        {to.v[0], to.v[1], to.v[2], to.v[3]}, weight);
        out.v = {q.x, q.y, q.z, q.w};
        return out;
    }
    for (std::size_t i = 0; i < out.v.size(); ++i) {
        out.v[i] = Mathf::Lerp(from.v[i], to.v[i], weight);
    }
    return out;
}

MethodArg ToMethodArg(const AnimationEvent& event) {
    switch (event.argumentKind) {
        case AnimationEvent::ArgumentKind::None:
            return MethodArg();
        case AnimationEvent::ArgumentKind::Number:
            return MethodArg::Number(event.number);
        case AnimationEvent::ArgumentKind::Text:
            return MethodArg::Text(event.text);
    }
    return MethodArg();
}

// std::to_string writes six decimals; trailing zeros are cut down to one digit after the point, so
// 1.5 gives "1.5 s" and 2 gives "2.0 s".
std::string FormatTime(float seconds) {
    std::string s = std::to_string(seconds);
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    return s + " s";
}

}  // namespace

AnimationPlayer::~AnimationPlayer() = default;

// ---- Clips

AnimationState* AnimationPlayer::AddClip(std::shared_ptr<const AnimationClip> clip,
                                         std::string name) {
    if (!CheckUsable("AddClip")) return nullptr;
    if (!clip) {
        Log::Error(GetPath() + ": AddClip without a clip");
        return nullptr;
    }
    if (name.empty()) name = clip->GetName();
    if (name.empty()) {
        Log::Error(GetPath() + ": AddClip: the clip has no name");
        return nullptr;
    }
    // Replacing reuses the state object: pointers to it stay valid and the clip keeps its place in
    // the order, which decides the default clip. Speed, weight and wrap mode do not survive, as
    // Reset sets them from scratch.
    if (AnimationState* existing = FindState(name)) {
        World::DispatchScope scope;
        std::vector<PendingEnd> ends;
        // Has to come before Reset, which clears enabled_ and onEnded_; the running play would
        // otherwise vanish without its report.
        if (existing->enabled_) EndState(*existing, AnimationEndReason::Stopped, ends);
        existing->Reset(std::move(clip));
        // Delivered after Reset, so a callback that looks up this name finds the new clip and can
        // play it.
        Deliver(ends);
        return existing;
    }
    // States are held by pointer, so the address returned here survives later growth of the
    // vector.
    states_.push_back(std::unique_ptr<AnimationState>(
        new AnimationState(this, std::move(name), std::move(clip))));
    return states_.back().get();
}

AnimationState* AnimationPlayer::AddClipFromAsset(std::string_view assetName) {
    if (!CheckUsable("AddClipFromAsset")) return nullptr;
    std::string error;
    auto clip = AnimationClipLibrary::TryLoad(assetName, &error);
    if (!clip) {
        Log::Error(GetPath() + ": " + error);
        return nullptr;
    }
    return AddClip(std::move(clip));
}

bool AnimationPlayer::RemoveClip(std::string_view name) {
    AnimationState* state = FindState(name);
    if (!state) return false;
    World::DispatchScope scope;
    std::vector<PendingEnd> ends;
    if (state->enabled_) EndState(*state, AnimationEndReason::Stopped, ends);
    // The mark hides the state from FindState at once. Within a step the object itself has to
    // stay, because Step's snapshot and the StepState call in progress still point to it; the end
    // of the step erases it.
    state->removed_ = true;
    if (stepping_ == 0) EraseRemoved();
    // Works even after the erase: EndState has moved the callback and copied the name and id into
    // `ends`.
    Deliver(ends);
    return true;
}

// The returned pointer does not own the clip. Replacing or removing the clip under this name can
// end its life, so don't keep it across such calls.
const AnimationClip* AnimationPlayer::GetClip(std::string_view name) const {
    AnimationState* state = FindState(name);
    return state ? &state->GetClip() : nullptr;
}

std::vector<std::string> AnimationPlayer::GetClipNames() const {
    std::vector<std::string> names;
    for (const auto& s : states_) {
        if (!s->removed_) names.push_back(s->name_);
    }
    return names;
}

std::size_t AnimationPlayer::GetClipCount() const {
    return static_cast<std::size_t>(
        std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->removed_; }));
}

AnimationState* AnimationPlayer::FindState(std::string_view name) const {
    for (const auto& s : states_) {
        // Passing over marked states lets a handler remove a clip and add another under the same
        // name within one step.
        if (!s->removed_ && s->name_ == name) return s.get();
    }
    return nullptr;
}

void AnimationPlayer::EraseRemoved() {
    std::erase_if(states_, [](const auto& s) { return s->removed_; });
}

bool AnimationPlayer::CheckUsable(std::string_view operation) const {
    if (IsAlive() && GetGameObject()) return true;
    Log::Error(std::string("AnimationPlayer: ") + std::string(operation) +
               " on a destroyed or detached player");
    return false;
}

// ---- Playback

std::uint64_t AnimationPlayer::Play(std::string_view name, AnimationEndCallback onEnded) {
    if (!CheckUsable("Play")) return 0;
    AnimationState* state = FindState(name);
    if (!state) {
        Log::Error(GetPath() + ": Play: no clip \"" + std::string(name) + "\"");
        return 0;
    }
    World::DispatchScope scope;
    std::vector<PendingEnd> ends;
    // This includes the requested clip itself: playing a clip that is already running ends the
    // earlier play as Superseded and starts a new one. It must run before the assignments below,
    // since EndState takes the old callback and id out of the state.
    for (const auto& other : states_) {
        if (other->enabled_) EndState(*other, AnimationEndReason::Superseded, ends);
    }
    state->time_ = 0.0;
    // Makes the next step count events at exactly time 0; Play applies the pose but fires no
    // events itself.
    state->startPending_ = true;
    state->enabled_ = true;
    state->playId_ = nextPlayId++;
    state->onEnded_ = std::move(onEnded);
    // Read before the pose is applied, because a property setter may start another play on this
    // state and change playId_. The caller still gets the id of its own play.
    const std::uint64_t id = state->playId_;
    Resolve(*state);
    ApplyPose(*state, 0.f, state->weight_);
    // Comes last, so the callbacks of the superseded plays run after the new play is set up and
    // may call Play or Stop themselves.
    Deliver(ends);
    return id;
}

std::uint64_t AnimationPlayer::Play() {
    for (const auto& s : states_) {
        if (!s->removed_) return Play(s->name_);
    }
    return 0;
}

void AnimationPlayer::Stop() {
    World::DispatchScope scope;
    std::vector<PendingEnd> ends;
    // All ends are collected before the first callback runs. A callback may then start a play
    // without this loop stopping it, or change states_ without disturbing the iteration.
    for (const auto& s : states_) {
        if (s->enabled_) EndState(*s, AnimationEndReason::Stopped, ends);
    }
    Deliver(ends);
}

void AnimationPlayer::Stop(std::string_view name) {
    AnimationState* state = FindState(name);
    if (!state || !state->enabled_) return;
    World::DispatchScope scope;
    std::vector<PendingEnd> ends;
    EndState(*state, AnimationEndReason::Stopped, ends);
    Deliver(ends);
}

bool AnimationPlayer::IsPlaying() const {
    return std::any_of(states_.begin(), states_.end(),
                       [](const auto& s) { return s->enabled_ && !s->removed_; });
}

bool AnimationPlayer::IsPlaying(std::string_view name) const {
    AnimationState* state = FindState(name);
    return state && state->enabled_;
}

void AnimationPlayer::Rewind() {
    for (const auto& s : states_) s->SetTime(0.f);
}

void AnimationPlayer::Rewind(std::string_view name) {
    if (AnimationState* state = FindState(name)) state->SetTime(0.f);
}

// Switches one clip without touching the others, so several can run together. Enabling keeps the
// current time and, unlike Play, attaches no end callback; disabling sends the time back to 0
// through EndState.
void AnimationPlayer::SetStateEnabled(AnimationState& state, bool enabled) {
    // Without this check, enabling a running clip would give it a new id and drop its callback,
    // and disabling a stopped one would report a second end.
    if (state.enabled_ == enabled || state.removed_) return;
    World::DispatchScope scope;
    if (!enabled) {
        std::vector<PendingEnd> ends;
        EndState(state, AnimationEndReason::Stopped, ends);
        Deliver(ends);
        return;
    }
    if (!CheckUsable("SetEnabled")) return;
    // A play that completed left time_ at the clip's end. Enabling it again without setting the
    // time back shows the final pose and completes again on the next step, if it still plays once.
    state.enabled_ = true;
    state.playId_ = nextPlayId++;
    state.onEnded_ = nullptr;
    Resolve(state);
    ApplyPose(state, state.GetClipTimeAt(state.time_), state.weight_);
}

void AnimationPlayer::EndState(AnimationState& state, AnimationEndReason reason,
                               std::vector<PendingEnd>& out) {
    state.enabled_ = false;
    // A completed play keeps its playhead at the end, where StepState still samples the final
    // pose. The other reasons rewind, and startPending_ lets events at 0 fire again.
    if (reason != AnimationEndReason::Completed) {
        state.time_ = 0.0;
        state.startPending_ = true;
    }
    PendingEnd pending;
    pending.end.clip = state.name_;
    pending.end.playId = state.playId_;
    pending.end.reason = reason;
    // Moving the callback out ties it to this one report. A moved-from object need not be empty,
    // hence the explicit null after it.
    pending.callback = std::move(state.onEnded_);
    state.onEnded_ = nullptr;
    out.push_back(std::move(pending));
}

void AnimationPlayer::Deliver(std::vector<PendingEnd>& ends) {
    // The list belongs to the caller, so a callback that ends other plays fills a list of its own
    // and this loop is not disturbed.
    for (PendingEnd& pending : ends) {
        if (pending.callback) {
            World::Invoke(this, "animation end callback",
                          [&pending] { pending.callback(pending.end); });
        }
        // A copy: the handler may replace itself.
        if (AnimationEndCallback all = onClipEnded) {
            World::Invoke(this, "onClipEnded", [&] { all(pending.end); });
        }
    }
    ends.clear();
}

// ---- Time

void AnimationPlayer::Step(float deltaTime) {
    if (!IsAlive()) return;
    // Written as a negated comparison so that NaN is refused as well. Zero is accepted: a first
    // step of 0 after Play still fires the events at time 0.
    if (!(deltaTime >= 0.f) || std::isinf(deltaTime)) {
        Log::Error(GetPath() + ": Step(" + std::to_string(deltaTime) + ") refused");
        return;
    }
    World::DispatchScope scope;
    // The plays running now; those started by what this step calls wait for
    // the next step.
    std::vector<std::pair<AnimationState*, std::uint64_t>> running;
    for (const auto& s : states_) {
        if (s->enabled_ && !s->removed_) running.emplace_back(s.get(), s->playId_);
    }
    // A counter, not a flag, because a handler may call Step again; only the outermost call brings
    // it back to 0 and may erase.
    ++stepping_;
    for (auto [state, id] : running) {
        if (!IsAlive()) break;
        // Earlier plays in this loop may have stopped or restarted this one. A restarted state is
        // enabled again but has a new id, so it waits for the next step.
        if (state->removed_ || !state->enabled_ || state->playId_ != id) continue;
        StepState(*state, id, deltaTime);
    }
    --stepping_;
    if (stepping_ == 0 && IsAlive()) EraseRemoved();
}

void AnimationPlayer::StepState(AnimationState& state, std::uint64_t playId, double deltaTime) {
    // Held so that a handler replacing the clip cannot free the one in use.
    std::shared_ptr<const AnimationClip> clip = state.clip_;
    const double length = clip->GetLength();
    const double from = state.time_;
    // Speed is never negative, so `to` is not before `from`. With length 2, time 1.9, speed 1 and
    // a step of 0.25, `to` is 2.15; a clip that plays once is cut back to 2 and ends.
    double to = from + deltaTime * state.speed_;
    bool ending = false;
    if (state.PlaysOnce() && to >= length) {
        to = length;
        ending = true;
    }
    // Read and cleared before any outside code runs, so a Rewind made by a handler can set it
    // again and is not overwritten. The same holds for storing time_ before the pose and the
    // events.
    const bool includeFrom = state.startPending_;
    state.startPending_ = false;
    state.time_ = to;

    std::vector<PendingEnd> ends;
    // The play is ended before its last pose and events, so their handlers already see it as not
    // playing and may start it again. The report itself waits in `ends`.
    if (ending) EndState(state, AnimationEndReason::Completed, ends);
    ApplyPose(state, state.GetClipTimeAt(to), state.weight_);
    // A setter in ApplyPose may have removed or restarted the clip; the events of the old play are
    // then dropped, while its end is still delivered below.
    if (IsAlive() && !state.removed_ && state.playId_ == playId) {
        FireEvents(state, playId, from, to, includeFrom, ending);
    }
    Deliver(ends);
}

void AnimationPlayer::FireEvents(AnimationState& state, std::uint64_t playId, double from,
                                 double to, bool includeFrom, bool ending) {
    std::shared_ptr<const AnimationClip> clip = state.clip_;
    const auto& events = clip->GetEvents();
    if (events.empty()) return;
    // The span is open at `from` and closed at `to`, so adjoining steps share no event: with steps
    // 0 to 0.5 and 0.5 to 1, an event at 0.5 fires in the first only. includeFrom closes the lower
    // end for a play's start.
    auto passed = [&](double at) { return (at > from || (includeFrom && at >= from)) && at <= to; };
    // After each handler: go on only while this play is still the one running.
    auto fire = [&](const AnimationEvent& e) {
        if (!DispatchEvent(e, state)) return false;
        if (state.removed_ || state.playId_ != playId) return false;
        // A play that is ending was disabled before this walk, so its remaining events go on; in
        // other cases a disabled state means a handler stopped it.
        return ending || state.enabled_;
    };

    const double length = clip->GetLength();
    if (state.PlaysOnce()) {
        for (const AnimationEvent& e : events) {
            // Events placed after the clip's end do not fire.
            if (e.time <= length && passed(e.time) && !fire(e)) return;
        }
        return;
    }
    // The playhead's laps: lap k covers [k * length, (k + 1) * length]; a
    // ping-pong clip runs its odd laps backwards.
    const bool pingPong = state.wrapMode_ == AnimationWrapMode::PingPong;
    // Works on unfolded time. With length 2, a step from 1.5 to 4.5 visits laps 0 to 2; an event
    // at 0.5 fires at 2.5 and 4.5 when looping, and at 3.5 and 4.5 in ping-pong, where lap 1 runs
    // backwards.
    double lastLap = std::floor(to / length);
    double firstLap = std::max(std::floor(from / length), lastLap - kMaxLapsPerStep);
    for (double lap = firstLap; lap <= lastLap; lap += 1.0) {
        const double base = lap * length;
        const bool backwards = pingPong && std::fmod(lap, 2.0) == 1.0;
        if (!backwards) {
            for (const AnimationEvent& e : events) {
                // Stopping here relies on the events being sorted by time.
                if (e.time > length) break;
                // Ping-pong: the turn at 0 already fired as the end of the way back.
                if (pingPong && lap > 0.0 && e.time == 0.f) continue;
                if (passed(base + e.time) && !fire(e)) return;
            }
        } else {
            // Walked from the last event to the first, because on a backward lap the later events
            // are met first. Those past the end therefore come at the start and are skipped one by
            // one, not with a break.
            for (auto it = events.rbegin(); it != events.rend(); ++it) {
                if (it->time > length) continue;
                // The turn at the end already fired on the way out.
                if (static_cast<double>(it->time) == length) continue;
                if (passed(base + (length - it->time)) && !fire(*it)) return;
            }
        }
    }
}

bool AnimationPlayer::DispatchEvent(const AnimationEvent& event, const AnimationState& state) {
    GameObject* object = GetGameObject();
    if (!IsAlive() || !object) return false;
    bool handled = false;
    for (Component* c : object->GetComponents<Component>()) {
        // The handler of an earlier component may have destroyed this one.
        if (!c->IsAlive()) continue;
        // A handler registered in code first; else the method the component
        // type offers scenes.
        auto* receiver = dynamic_cast<AnimationEventReceiver*>(c);
        // A component gets at most one call per event: its registered handler hides a scene method
        // of the same name. The loop goes on, so several components can answer one event.
        if (receiver && receiver->HasAnimationEventHandler(event.method)) {
            handled = true;
            World::Invoke(c, "animation event " + event.method,
                          [receiver, &event] { receiver->ReceiveAnimationEvent(event); });
        } else if (ComponentRegistry::FindMethod(*c, event.method)) {
            handled = true;
            ComponentRegistry::CallMethod(*c, event.method, ToMethodArg(event));
        }
    }
    if (!handled && IsAlive()) {
        // Logged each time the event fires unhandled, unlike the skipped tracks in Resolve, which
        // are reported once per state.
        Log::Warning(GetPath() + ": clip \"" + state.name_ + "\" event \"" + event.method +
                     "\" at " + FormatTime(event.time) + ": no component of " + object->GetPath() +
                     " handles it");
    }
    return IsAlive();
}

// ---- Poses

void AnimationPlayer::Sample() {
    World::DispatchScope scope;
    std::vector<std::pair<AnimationState*, std::uint64_t>> running;
    for (const auto& s : states_) {
        if (s->enabled_ && !s->removed_) running.emplace_back(s.get(), s->playId_);
    }
    // Clips are applied in the order they were added, so where two drive the same property the
    // later one is laid over the earlier. The id check skips plays that a setter has stopped or
    // restarted meanwhile.
    for (auto [state, id] : running) {
        if (!IsAlive()) return;
        if (state->removed_ || !state->enabled_ || state->playId_ != id) continue;
        ApplyPose(*state, state->GetClipTimeAt(state->time_), state->weight_);
    }
}

bool AnimationPlayer::SampleAt(std::string_view name, float time) {
    if (!CheckUsable("SampleAt")) return false;
    AnimationState* state = FindState(name);
    if (!state) {
        Log::Error(GetPath() + ": SampleAt: no clip \"" + std::string(name) + "\"");
        return false;
    }
    World::DispatchScope scope;
    // Uses full weight whatever the state's own weight is, and reads a NaN time as 0.
    ApplyPose(*state, state->GetClipTimeAt(std::isnan(time) ? 0.0 : time), 1.f);
    return true;
}

void AnimationPlayer::ApplyPose(AnimationState& state, float clipTime, float weight) {
    // A clip of weight 0 writes nothing, yet its time still advances and its events still fire in
    // StepState.
    if (!(weight > 0.f) || !IsAlive()) return;
    std::shared_ptr<const AnimationClip> clip = state.clip_;
    EnsureResolved(state);
    const std::uint64_t version = state.bindingsVersion_;
    for (std::size_t i = 0; i < state.bindings_.size(); ++i) {
        // What a setter sets off (OnEnable of a re-activated object, ...) may
        // destroy the player or start another play, which rebinds.
        if (!IsAlive() || state.bindingsVersion_ != version) return;
        // Copied, because a setter may cause a rebind that clears bindings_ while this entry is in
        // use.
        const AnimationState::Binding binding = state.bindings_[i];
        GameObject* target = binding.target.Get();
        if (!target || !binding.property || binding.track >= clip->GetTracks().size()) continue;
        const AnimatedProperty& property = *binding.property;
        // Asked again for each pose, since the component may have been added or removed after the
        // target was looked up.
        if (!property.set || (property.applies && !property.applies(*target))) continue;
        AnimValue value = clip->GetTracks()[binding.track].Sample(clipTime, property);
        // Blends from what the object holds now. If an earlier clip wrote 10 and this one samples
        // 20 at weight 0.25, the result is 12.5. Properties without a getter take the full value.
        if (weight < 1.f && property.get)
            value = Blend(property.get(*target), value, weight, property);
        World::Invoke(this, "animated property", [&] { property.set(*target, value); });
    }
}

void AnimationPlayer::EnsureResolved(AnimationState& state) {
    bool stale = !state.resolved_ || state.resolvedRevision_ != AnimatedProperties::GetRevision();
    for (std::size_t i = 0; !stale && i < state.bindings_.size(); ++i) {
        const auto& b = state.bindings_[i];
        // Only a target that was found and then destroyed counts as stale. If the new lookup
        // fails, hadTarget becomes false, which keeps a missing object from being searched for at
        // each pose.
        stale = b.hadTarget && !b.target.IsAlive();
    }
    if (stale) Resolve(state);
}

void AnimationPlayer::Resolve(AnimationState& state) {
    // Has to precede Find, which could otherwise miss a built-in property, and the reading of the
    // revision stored below.
    AnimatedProperties::RegisterBuiltIns();
    state.bindings_.clear();
    // Tells an ApplyPose loop further up the call stack that its bindings are gone.
    ++state.bindingsVersion_;
    state.resolved_ = true;
    state.resolvedRevision_ = AnimatedProperties::GetRevision();

    std::string problems;
    const auto& tracks = state.clip_->GetTracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const AnimationTrack& track = tracks[i];
        AnimationState::Binding binding;
        binding.track = i;
        binding.property = AnimatedProperties::Find(track.GetComponentType(), track.GetProperty());
        GameObject* target = FindTarget(track.GetPath());
        std::string what =
            "\"" + track.GetPath() + "\" " + track.GetComponentType() + "." + track.GetProperty();
        if (!binding.property) {
            problems += "; " + what + ": unknown property";
        } else if (!target) {
            problems += "; " + what + ": no such object";
        } else if (binding.property->applies && !binding.property->applies(*target)) {
            problems += "; " + what + ": the object has no " + track.GetComponentType();
        }
        // Stored even when the object lacks the component: ApplyPose skips the track for now and
        // starts writing once the component is there.
        binding.target = target;
        binding.hadTarget = target != nullptr;
        state.bindings_.push_back(std::move(binding));
    }
    // One warning lists all skipped tracks. warned_ stays set through later lookups until Reset,
    // so replaying a clip does not repeat it.
    if (!problems.empty() && !state.warned_) {
        state.warned_ = true;
        Log::Warning(GetPath() + ": clip \"" + state.name_ + "\" skips tracks" + problems);
    }
}

// Walks down child by child from the player's object. An empty path yields that object itself; a
// name with no match yields null.
GameObject* AnimationPlayer::FindTarget(std::string_view path) const {
    GameObject* at = GetGameObject();
    // Clip paths are names only; empty segments are skipped.
    for (std::string_view segment : ObjectPath::Split(path)) {
        if (!at) break;
        if (!segment.empty()) at = at->FindChild(segment);
    }
    return at;
}

void AnimationPlayer::InvalidateTargets() {
    // Only marks the states. The lookup happens in the next ApplyPose, so a pose being applied
    // right now finishes with the old targets.
    for (const auto& s : states_) s->resolved_ = false;
}

// ---- Lifecycle

void AnimationPlayer::OnEnable() {
    // A clip still enabled from before goes on from its current time instead of being restarted
    // from 0.
    if (playAutomatically_ && !IsPlaying()) Play();
}

void AnimationPlayer::Update() {
    switch (updateMode_) {
        case AnimationUpdateMode::Scaled:
            Step(Time::GetDeltaTime());
            break;
        case AnimationUpdateMode::Unscaled:
            Step(Time::GetUnscaledDeltaTime());
            break;
        case AnimationUpdateMode::Manual:
            break;
    }
}

void AnimationPlayer::OnDestroy() {
    // Reports running plays as Stopped, so their callbacks still get their one call when the
    // player goes away.
    std::vector<PendingEnd> ends;
    for (const auto& s : states_) {
        if (s->enabled_) EndState(*s, AnimationEndReason::Stopped, ends);
    }
    Deliver(ends);
}

}  // namespace engine
