/*
 * Holds one hook list per frame phase, one id counter and the current clock in a single shared
 * state. Registration stores each function as a step whose result says whether it stays, and
 * RunHooks() runs the list of the phase it is given. The order of phases is up to the caller of
 * RunHooks().
 */
#include "engine/loop/Loop.h"

#include <array>

#include "engine/loop/Clock.h"
#include "engine/loop/HookList.h"
#include "engine/loop/RealClock.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// Must match the number of FramePhase values, since a phase's numeric value indexes the array:
// Input is 0, Draw is 6.
constexpr std::size_t kPhaseCount = 7;

const char* PhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input:
            return "Input";
        case FramePhase::Update:
            return "Update";
        case FramePhase::Tasks:
            return "Tasks";
        case FramePhase::LateUpdate:
            return "LateUpdate";
        case FramePhase::EndOfFrame:
            return "EndOfFrame";
        case FramePhase::Save:
            return "Save";
        case FramePhase::Draw:
            return "Draw";
    }
    return "?";
}

struct State {
    std::array<HookList, kPhaseCount> hooks;
    // One counter serves all the lists, which lets RemoveHook() search by id alone.
    std::uint64_t nextId = 1;
    std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
    bool inFrame = false;
};

State& S() {
    static State state;
    return state;
}

HookList& Hooks(FramePhase phase) {
    return S().hooks[static_cast<std::size_t>(phase)];
}

}  // namespace

Loop::HookId Loop::AddHook(FramePhase phase, std::function<void()> hook) {
    HookId id = S().nextId++;
    auto step = [hook = std::move(hook)] {
        hook();
        return true;
    };
    Hooks(phase).Add(id, std::move(step), true);
    return id;
}

Loop::HookId Loop::AddFrameTask(std::function<bool()> step) {
    HookId id = S().nextId++;
    // The false means that a task that throws leaves the list.
    Hooks(FramePhase::Tasks).Add(id, std::move(step), false);
    return id;
}

Loop::HookId Loop::AtEndOfFrame(std::function<void()> callback) {
    HookId id = S().nextId++;
    // Returning false makes the list drop the entry after its one call.
    auto once = [callback = std::move(callback)] {
        callback();
        return false;
    };
    Hooks(FramePhase::EndOfFrame).Add(id, std::move(once), false);
    return id;
}

bool Loop::RemoveHook(HookId id) {
    for (HookList& list : S().hooks) {
        if (list.Remove(id)) return true;
    }
    return false;
}

void Loop::RunHooks(FramePhase phase) {
    Hooks(phase).Run(PhaseName(phase));
}

void Loop::SetInFrame(bool inFrame) {
    S().inFrame = inFrame;
}

bool Loop::IsInFrame() {
    return S().inFrame;
}

void Loop::SetClock(std::shared_ptr<Clock> clock) {
    if (!clock) {
        Log::Error("Engine: SetClock with no clock, ignored");
        return;
    }
    // Releases the old clock, so a reference from GetClock() must not be kept across this call;
    // ShareClock() is for that.
    S().clock = std::move(clock);
}

Clock& Loop::GetClock() {
    return *S().clock;
}

std::shared_ptr<Clock> Loop::ShareClock() {
    return S().clock;
}

void Loop::Reset() {
    // Ids start at 1 again, so an id from before the reset must not be used afterwards.
    S() = State{};
}

}  // namespace engine
