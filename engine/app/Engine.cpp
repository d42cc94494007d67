/*
 * Runs frames in a fixed phase order and paces them. RunFrame interleaves the World's own steps
 * with the registered hooks; Run repeats it until a quit is asked and then shuts down. The target
 * frame rate is kept here, while the hooks, the clock and the in-frame flag are in Loop.
 */
#include "engine/app/Engine.h"

#include <chrono>
#include <thread>

#include "engine/app/EngineTypes.h"
#include "engine/loop/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

struct State {
    int targetFrameRate = 60;
};

State& S() {
    static State state;
    return state;
}

// The engine's built-in types are known before main() reads a scene.
[[maybe_unused]] const bool engineTypesAdded = (AddEngineTypes(), true);

}  // namespace

void Engine::RunFrame() {
    if (Loop::IsInFrame()) {
        Log::Error("Engine: RunFrame from inside a frame, ignored");
        return;
    }
    // Makes a nested RunFrame or Reset return early until the Draw hooks are done.
    Loop::SetInFrame(true);
    // Keep the clock alive even if a hook swaps it mid-frame.
    std::shared_ptr<Clock> clock = Loop::ShareClock();
    clock->BeginFrame();

    Loop::RunHooks(FramePhase::Input);

    World::RunStarts();
    World::RunUpdates();
    Loop::RunHooks(FramePhase::Update);

    Loop::RunHooks(FramePhase::Tasks);

    World::RunLateUpdates();
    Loop::RunHooks(FramePhase::LateUpdate);

    Loop::RunHooks(FramePhase::EndOfFrame);
    Loop::RunHooks(FramePhase::Save);
    // After the Save hooks, so preferences they change are written in the same frame.
    Prefs::SaveIfChanged();
    // Before Draw, so its hooks do not meet objects destroyed earlier in the frame.
    World::FlushDestroyed();

    Loop::RunHooks(FramePhase::Draw);
    Loop::SetInFrame(false);
}

void Engine::Run() {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!IsQuitRequested()) {
        RunFrame();
        // A quit asked during the frame skips the wait.
        if (IsQuitRequested()) break;
        int fps = S().targetFrameRate;
        if (fps <= 0) continue;
        // Adds to the planned time and not to now, so small oversleeps do not pile up: at 60 the
        // step is about 16.7 ms.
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

void Engine::Shutdown() {
    World::SendApplicationQuit();
    // After the quit messages, so preferences that behaviours set in answer to them are written
    // too.
    Prefs::Save();
    while (World::GetSceneCount() > 0)
        World::UnloadScene(World::GetScene(World::GetSceneCount() - 1));
    World::FlushDestroyed();
}

void Engine::SetTargetFrameRate(int framesPerSecond) {
    S().targetFrameRate = framesPerSecond;
}

int Engine::GetTargetFrameRate() {
    return S().targetFrameRate;
}

void Engine::Reset() {
    if (Loop::IsInFrame()) {
        Log::Error("Engine: Reset from inside a frame, ignored");
        return;
    }
    Loop::Reset();
    Application::Reset();
    S() = State{};
}

}  // namespace engine
