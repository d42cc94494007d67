#include "client/core/GlobalTimers.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimationState.h"
#include "engine/app/Engine.h"
#include "engine/loop/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct GlobalTimersState {
    std::map<std::uint64_t, std::int32_t> checkAnim;
};
GlobalTimersState state;

constexpr int kTokenLimit = 10'000'000;

// Frame times are floats: 30 frames of 1/30 s may sum to a hair under 1 s.
// Within this much (per second of the loop) of the end a DoWhile counts as
// arrived, so it does not take one extra frame.
constexpr double kArrivalTolerance = 1e-5;

// Calls `a` (when set) in the next frame-task phase.
void CallNextFrame(GlobalTimers::Action a) {
    engine::Engine::AddFrameTask([a = std::move(a)] {
        if (a) a();
        return false;
    });
}

// A token other than the one the player holds now, so that a new wait always
// ends the one before it.
std::int32_t NewToken(std::uint64_t animId) {
    auto current = state.checkAnim.find(animId);
    std::int32_t token = engine::Random::Range(0, kTokenLimit);
    if (current != state.checkAnim.end() && current->second == token) {
        token = (token + 1) % kTokenLimit;
    }
    return token;
}

// The name of the last enabled state of the player, or empty.
std::string LastEnabledState(const engine::AnimationPlayer& anim) {
    std::string found;
    for (const std::string& name : anim.GetClipNames()) {
        const engine::AnimationState* state = anim.GetState(name);
        if (state && state->IsEnabled()) found = name;
    }
    return found;
}

}  // namespace

const std::map<std::uint64_t, std::int32_t>& GlobalTimers::checkAnim() {
    return state.checkAnim;
}

void GlobalTimers::Wait(float time, Action a) {
    engine::Clock& clock = engine::Engine::GetClock();
    // NaN and negative times count as 0.
    const double seconds = time > 0.f ? time : 0.0;
    const double deadline = clock.GetRealtimeSinceStartup() + seconds;
    engine::Engine::AddFrameTask([deadline, a = std::move(a)] {
        if (engine::Engine::GetClock().GetRealtimeSinceStartup() < deadline) return true;
        if (a) a();
        return false;
    });
}

void GlobalTimers::WaitFrame(Action a) {
    engine::Engine::AtEndOfFrame([a = std::move(a)] {
        if (a) a();
    });
}

void GlobalTimers::DoWhile(std::function<void(float)> a, float time, Action call) {
    engine::Engine::AddFrameTask(
        [a = std::move(a), time, call = std::move(call), elapsed = 0.0]() mutable {
            elapsed += engine::Engine::GetClock().GetDeltaTime();
            const bool done =
                !(time > 0.f) || elapsed >= time - kArrivalTolerance * std::max(1.f, time);
            float value = time > 0.f ? static_cast<float>(elapsed / time) : 1.f;
            if (done) value = std::max(value, 1.f);
            if (a) a(value);
            if (!done) return true;
            if (call) call();
            return false;
        });
}

void GlobalTimers::WaitAnim(engine::AnimationPlayer* anim, Action a) {
    if (!anim || !anim->IsAlive()) {
        engine::Log::Warning("WaitAnim without an animation player");
        CallNextFrame(std::move(a));
        return;
    }
    const std::uint64_t id = anim->GetInstanceId();
    const std::int32_t token = NewToken(id);
    state.checkAnim[id] = token;
    std::string stateName = LastEnabledState(*anim);
    if (stateName.empty()) {
        engine::Log::Warning("WaitAnim: " + anim->GetPath() + " is not playing");
    }
    engine::WeakRef<engine::AnimationPlayer> player(anim);
    engine::Engine::AddFrameTask(
        [player, id, token, stateName = std::move(stateName), a = std::move(a)] {
            auto entry = state.checkAnim.find(id);
            const bool current = entry != state.checkAnim.end() && entry->second == token;
            bool done = !current || stateName.empty() || !player;
            if (!done) {
                const engine::AnimationState* state = player->GetState(stateName);
                done = !state || !state->IsEnabled() || state->GetTime() >= state->GetLength();
            }
            if (!done) return true;
            if (current) state.checkAnim.erase(entry);
            if (a) a();
            return false;
        });
}

void GlobalTimers::Reset() {
    state.checkAnim.clear();
}

}  // namespace vorn
