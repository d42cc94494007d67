/*
 * Runs the engine's frame loop one frame at a time and checks what runs in it, in which order and
 * how often. Hooks, frame tasks, end-of-frame callbacks and the Recorder components write into one
 * shared journal, so a single comparison shows how they interleave. Further tests change or break
 * the loop from inside a frame, and the last ones cover focus, pausing, quitting and the reset.
 * The engine, its scenes and its preferences are reached through static calls, so the tests work
 * on shared state.
 */
#include "engine/app/Engine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/loop/RealClock.h"
#include "engine/loop/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WeakRef.h"
#include "tests/engine/EngineTestBase.h"
#include "tests/engine/scene/Recorder.h"

namespace {

using engine::Engine;
using engine::FramePhase;
using engine::GameObject;
using engine::World;
using vorn::test::Recorder;
using Journal = std::vector<std::string>;

class FrameLoopTest : public vorn::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = World::CreateScene("Main");
    }
    void Note(std::string what) { journal.push_back(std::move(what)); }
    engine::Scene* scene = nullptr;
    Journal journal;
};

TEST_F(FrameLoopTest, PhasesRunInOrder) {
    // Hooks are added in a mixed order on purpose: the phase decides when a hook runs, not the
    // order of the calls. The task is added before the update hook and still runs after it.
    Engine::AddHook(FramePhase::Draw, [this] { Note("draw"); });
    Engine::AddHook(FramePhase::Save, [this] { Note("save"); });
    Engine::AddHook(FramePhase::EndOfFrame, [this] { Note("end-of-frame hook"); });
    Engine::AddHook(FramePhase::LateUpdate, [this] { Note("late-update hook"); });
    Engine::AddFrameTask([this] {
        Note("task");
        return true;
    });
    Engine::AddHook(FramePhase::Update, [this] { Note("update hook"); });
    Engine::AddHook(FramePhase::Input, [this] { Note("input"); });
    GameObject* doomed = scene->CreateObject("Doomed");
    doomed->AddComponent<Recorder>("r", &journal);
    // Runs once, ahead of saving. The preference set here is therefore written in the same frame,
    // and the destroyed object gets its last calls after the save and before drawing.
    Engine::AtEndOfFrame([this, doomed] {
        Note("end-of-frame once");
        engine::Object::Destroy(doomed);
        engine::Prefs::SetInt("saved", 1);
    });
    // Drops what setting up the objects may have written, so the journal holds this one frame
    // only.
    journal.clear();
    Frame();
    EXPECT_EQ(journal,
              (Journal{"input", "r.Start", "r.Update", "update hook", "task", "r.LateUpdate",
                       "late-update hook", "end-of-frame hook", "end-of-frame once", "save",
                       "r.OnDisable", "r.OnDestroy", "draw"}));
    // Preferences changed during the frame are on disk by its end.
    EXPECT_TRUE(engine::FileSystem::Exists(engine::Prefs::GetFilePath()));
    EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());

    journal.clear();
    Frame();
    // The second frame lacks the one-time callback and the destroyed object, while hooks and the
    // task, which returned true, come round again.
    EXPECT_EQ(journal, (Journal{"input", "update hook", "task", "late-update hook",
                                "end-of-frame hook", "save", "draw"}));
}

TEST_F(FrameLoopTest, FrameTasksRunWhileTheyReturnTrue) {
    int runs = 0;
    // Returns true after runs 1 and 2 and false after run 3, which takes it off the list. Frames 4
    // and 5 no longer call it.
    Engine::AddFrameTask([&runs] { return ++runs < 3; });
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(runs, 3);
}

TEST_F(FrameLoopTest, HooksChangedWhileRunningTakeEffectSafely) {
    // Declared ahead and captured by reference, because a task's id is known only once it has been
    // added. Both are set before the first frame runs the task.
    Engine::HookId second = 0;
    Engine::HookId self = 0;
    int firstRuns = 0, secondRuns = 0, addedRuns = 0;
    self = Engine::AddFrameTask([&] {
        ++firstRuns;
        // Remove itself and the next task, and add one that waits for the next frame.
        EXPECT_TRUE(Engine::RemoveHook(self));
        EXPECT_TRUE(Engine::RemoveHook(second));
        Engine::AddFrameTask([&] { return ++addedRuns > 0; });
        // Asks to stay, but the removal above wins: the count is still 1 after the next frame.
        return true;
    });
    second = Engine::AddFrameTask([&] { return ++secondRuns > 0; });
    Frame();
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 0);
    EXPECT_EQ(addedRuns, 0);
    Frame();
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(addedRuns, 1);
    // An id that was already removed gives false.
    EXPECT_FALSE(Engine::RemoveHook(second));
}

TEST_F(FrameLoopTest, EndOfFrameCallbacksRunOnce) {
    int outer = 0, inner = 0;
    Engine::AtEndOfFrame([&] {
        ++outer;
        // Asked for during the end of a frame: the end of the next one.
        Engine::AtEndOfFrame([&] { ++inner; });
    });
    Frame();
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    Frame();
    Frame();
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
    // Removed before its frame: never runs.
    Engine::RemoveHook(Engine::AtEndOfFrame([&] { ++outer; }));
    Frame();
    EXPECT_EQ(outer, 1);
}

TEST_F(FrameLoopTest, ThrowingHooksAreLoggedTasksLeaveHooksStay) {
    int taskRuns = 0, hookRuns = 0;
    // A task that throws is dropped after its first run, while the hook below throws in both
    // frames and is kept. Both exceptions are logged and neither ends the frame.
    Engine::AddFrameTask([&]() -> bool {
        ++taskRuns;
        throw std::runtime_error("task failed");
    });
    Engine::AddHook(FramePhase::Draw, [&] {
        ++hookRuns;
        throw std::logic_error("draw failed");
    });
    Frame();
    Frame();
    EXPECT_EQ(taskRuns, 1);
    EXPECT_EQ(hookRuns, 2);
    EXPECT_TRUE(ErrorLogged("task failed"));
    EXPECT_TRUE(ErrorLogged("(Draw): draw failed"));
}

TEST_F(FrameLoopTest, RunFrameInsideAFrameIsRefused) {
    int frames = 0;
    Engine::AddHook(FramePhase::Update, [&] {
        ++frames;
        // The nested call logs an error and returns without running any phase. Otherwise this hook
        // would call itself without end.
        Engine::RunFrame();
        EXPECT_TRUE(Engine::IsInFrame());
    });
    Frame();
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(Engine::IsInFrame());
    EXPECT_TRUE(ErrorLogged("RunFrame"));
}

TEST_F(FrameLoopTest, FocusAndPauseReachEnabledBehaviours) {
    GameObject* o = scene->CreateObject("O");
    o->AddComponent<Recorder>("r", &journal);
    auto* off = o->AddComponent<Recorder>("off", &journal);
    // Disabled components are left out, so none of the entries below may carry "off".
    off->SetEnabled(false);
    journal.clear();
    engine::Prefs::SetString("k", "v");

    Engine::SetFocus(false);
    Engine::SetFocus(false);  // no change, not sent again
    Engine::SetPaused(true);
    EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());  // pausing saves
    Engine::SetPaused(false);
    Engine::SetFocus(true);
    EXPECT_EQ(journal, (Journal{"r.Focus(0)", "r.Pause(1)", "r.Pause(0)", "r.Focus(1)"}));
    EXPECT_TRUE(Engine::HasFocus());
    EXPECT_FALSE(Engine::IsPaused());
}

TEST_F(FrameLoopTest, RunStopsAfterTheFrameThatAsksToQuitThenShutsDown) {
    GameObject* o = scene->CreateObject("O");
    o->AddComponent<Recorder>("r", &journal);
    engine::WeakRef<GameObject> ref = o;
    Engine::AddHook(FramePhase::LateUpdate, [] { Engine::Quit(); });
    engine::Prefs::SetInt("launches", 1);
    // Run goes on until someone asks to quit, so the hook above must be in place before this
    // point.
    journal.clear();
    Engine::Run();
    EXPECT_TRUE(Engine::IsQuitRequested());
    // The frame that asks to quit is finished first. Then the quit message goes out, and only
    // after it are the objects disabled and destroyed.
    EXPECT_EQ(journal, (Journal{"r.Start", "r.Update", "r.LateUpdate", "r.Quit", "r.OnDisable",
                                "r.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(World::GetSceneCount(), 0u);
    EXPECT_EQ(engine::Time::GetFrameCount(), 1);
    // Forgets the values held in memory, so the read below shows that shutting down wrote them to
    // disk.
    engine::Prefs::Reset();
    EXPECT_EQ(engine::Prefs::GetInt("launches"), 1);
}

TEST_F(FrameLoopTest, ResetReturnsToTheStartState) {
    Engine::SetTargetFrameRate(30);
    int runs = 0;
    Engine::AddHook(FramePhase::Input, [&] { ++runs; });
    Engine::SetPaused(true);
    Engine::Quit();
    Engine::Reset();
    EXPECT_EQ(Engine::GetTargetFrameRate(), 60);
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_FALSE(Engine::IsQuitRequested());
    EXPECT_EQ(dynamic_cast<engine::RealClock*>(&Engine::GetClock()) != nullptr, true);
    // Calls the engine directly to show that the input hook is gone: a surviving hook would raise
    // the count.
    Engine::RunFrame();
    EXPECT_EQ(runs, 0);
}

}  // namespace
