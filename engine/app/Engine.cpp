#include "engine/app/Engine.h"

#include <array>
#include <chrono>
#include <thread>

#include "engine/app/Clock.h"
#include "engine/app/HookList.h"
#include "engine/app/RealClock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr std::size_t kPhaseCount = 6;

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
        case FramePhase::Draw:
            return "Draw";
    }
    return "?";
}

struct State {
    std::array<HookList, kPhaseCount> hooks;
    std::uint64_t nextId = 1;
    std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
    int targetFrameRate = 60;
    bool inFrame = false;
    bool quitRequested = false;
    bool hasFocus = true;
    bool paused = false;
};

State& S() {
    static State state;
    return state;
}

HookList& Hooks(FramePhase phase) {
    return S().hooks[static_cast<std::size_t>(phase)];
}

void RunHooks(FramePhase phase) {
    Hooks(phase).Run(PhaseName(phase));
}

}  // namespace

Engine::HookId Engine::AddHook(FramePhase phase, std::function<void()> hook) {
    HookId id = S().nextId++;
    auto step = [hook = std::move(hook)] {
        hook();
        return true;
    };
    Hooks(phase).Add(id, std::move(step), true);
    return id;
}

Engine::HookId Engine::AddFrameTask(std::function<bool()> step) {
    HookId id = S().nextId++;
    Hooks(FramePhase::Tasks).Add(id, std::move(step), false);
    return id;
}

Engine::HookId Engine::AtEndOfFrame(std::function<void()> callback) {
    HookId id = S().nextId++;
    auto once = [callback = std::move(callback)] {
        callback();
        return false;
    };
    Hooks(FramePhase::EndOfFrame).Add(id, std::move(once), false);
    return id;
}

bool Engine::RemoveHook(HookId id) {
    for (HookList& list : S().hooks) {
        if (list.Remove(id)) return true;
    }
    return false;
}

void Engine::RunFrame() {
    State& s = S();
    if (s.inFrame) {
        Log::Error("Engine: RunFrame from inside a frame, ignored");
        return;
    }
    s.inFrame = true;
    // Keep the clock alive even if a hook swaps it mid-frame.
    std::shared_ptr<Clock> clock = s.clock;
    clock->BeginFrame();

    RunHooks(FramePhase::Input);

    World::RunStarts();
    World::RunUpdates();
    RunHooks(FramePhase::Update);

    RunHooks(FramePhase::Tasks);

    World::RunLateUpdates();
    RunHooks(FramePhase::LateUpdate);

    RunHooks(FramePhase::EndOfFrame);
    Prefs::SaveIfChanged();
    World::FlushDestroyed();

    RunHooks(FramePhase::Draw);
    s.inFrame = false;
}

bool Engine::IsInFrame() {
    return S().inFrame;
}

void Engine::Run() {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!S().quitRequested) {
        RunFrame();
        if (S().quitRequested) break;
        int fps = S().targetFrameRate;
        if (fps <= 0) continue;
        next +=
            std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
        auto now = clock::now();
        if (next < now) {
            next = now;  // late: do not try to catch up with a burst of frames
        } else {
            std::this_thread::sleep_until(next);
        }
    }
    Shutdown();
}

void Engine::Quit() {
    S().quitRequested = true;
}

bool Engine::IsQuitRequested() {
    return S().quitRequested;
}

void Engine::Shutdown() {
    World::SendApplicationQuit();
    Prefs::Save();
    while (World::GetSceneCount() > 0)
        World::UnloadScene(World::GetScene(World::GetSceneCount() - 1));
    World::FlushDestroyed();
}

void Engine::SetFocus(bool hasFocus) {
    if (S().hasFocus == hasFocus) return;
    S().hasFocus = hasFocus;
    World::SendApplicationFocus(hasFocus);
}

bool Engine::HasFocus() {
    return S().hasFocus;
}

void Engine::SetPaused(bool paused) {
    if (S().paused == paused) return;
    S().paused = paused;
    World::SendApplicationPause(paused);
    // The system may end a paused app without warning.
    if (paused) Prefs::Save();
}

bool Engine::IsPaused() {
    return S().paused;
}

void Engine::SetTargetFrameRate(int framesPerSecond) {
    S().targetFrameRate = framesPerSecond;
}

int Engine::GetTargetFrameRate() {
    return S().targetFrameRate;
}

void Engine::SetClock(std::shared_ptr<Clock> clock) {
    if (!clock) {
        Log::Error("Engine: SetClock with no clock, ignored");
        return;
    }
    S().clock = std::move(clock);
}

Clock& Engine::GetClock() {
    return *S().clock;
}

void Engine::Reset() {
    if (S().inFrame) {
        Log::Error("Engine: Reset from inside a frame, ignored");
        return;
    }
    S() = State{};
}

}  // namespace engine
