/*
 * Holds the process-wide state of the scene system: loaded scenes, enabled behaviours, queued
 * starts and destroys, and whatever waits to be freed. Passes over behaviours run inside a
 * DispatchScope, and memory handed to Bury is released when the outermost scope closes. RunStarts
 * has to come before the update passes, which skip a behaviour whose Start has not been called.
 * Leaving behaviours only null their slot, so indices hold until Compact runs.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WeakRef.h"

namespace engine {

namespace {

// Rounds of follow-up work (starts that enable more behaviours, destroys that
// ask for more destroys) before the rest is left for the next frame.
constexpr int kMaxRounds = 100;

struct State {
    // Enabled behaviours in the order they were enabled; a slot is nulled
    // when one leaves, and the list is compacted when no walk is running.
    std::vector<Behaviour*> behaviours;
    // Must equal the number of null slots in behaviours, since the enabled count is the list size
    // minus this.
    std::size_t holes = 0;
    // A depth rather than a flag, because a callback may begin another walk.
    int walking = 0;
    // Weak, because a behaviour may be destroyed before its turn comes.
    std::vector<WeakRef<Behaviour>> pendingStarts;
    std::vector<WeakRef<Object>> pendingDestroys;
    int dispatchDepth = 0;
    // Declared last so that they go first when the process ends: their
    // behaviours unregister from the lists above, which must still exist.
    std::vector<std::unique_ptr<Object>> graveyard;
    std::vector<std::unique_ptr<Scene>> deadScenes;
    std::vector<std::unique_ptr<Scene>> scenes;
};

State& S() {
    static State state;
    return state;
}

// Calls `step` on every behaviour enabled when the walk starts and still
// enabled when its turn comes.
template <class F>
void Walk(F&& step) {
    State& s = S();
    World::DispatchScope scope;
    ++s.walking;
    // Behaviours enabled during the walk land past this count and wait for the next one. Access is
    // by index because such an addition may reallocate the list.
    const std::size_t count = s.behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Behaviour* b = s.behaviours[i]) step(b);
    }
    // This drops before the scope above closes, otherwise its Compact would still see a walk
    // running and return.
    --s.walking;
}

}  // namespace

// ---- Dispatch scope and graveyard

World::DispatchScope::DispatchScope() {
    ++S().dispatchDepth;
}

World::DispatchScope::~DispatchScope() {
    State& s = S();
    if (--s.dispatchDepth > 0) return;
    // Destructors may, in turn, bury more.
    while (!s.graveyard.empty() || !s.deadScenes.empty()) {
        // The lists are moved out so that a destructor that buries something adds to a fresh list,
        // not to the one being cleared.
        auto dead = std::move(s.graveyard);
        auto deadScenes = std::move(s.deadScenes);
        s.graveyard.clear();
        s.deadScenes.clear();
        // A scope opened by a destructor now goes from 1 to 2 and back to 1, so it returns early
        // instead of entering this loop again.
        ++s.dispatchDepth;
        dead.clear();
        deadScenes.clear();
        --s.dispatchDepth;
    }
    World::Compact();
}

void World::Bury(std::unique_ptr<Object> object) {
    // Outside any scope the object simply waits here until the next outermost scope closes.
    if (object) S().graveyard.push_back(std::move(object));
}

std::string World::DescribeCall(const Component* component, std::string_view what) {
    return "Exception in " + (component ? component->GetPath() : std::string("(engine)")) + " " +
           std::string(what);
}

// ---- Scenes

Scene* World::CreateScene(std::string name) {
    auto scene = std::unique_ptr<Scene>(new Scene(std::move(name)));
    Scene* raw = scene.get();
    S().scenes.push_back(std::move(scene));
    return raw;
}

void World::UnloadScene(Scene* scene) {
    State& s = S();
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(),
                           [scene](const auto& p) { return p.get() == scene; });
    if (it == s.scenes.end()) {
        Log::Error("World: UnloadScene of a scene that is not loaded, ignored");
        return;
    }
    DispatchScope scope;
    scene->DestroyAll();
    // Find it again: handlers may have loaded or unloaded scenes meanwhile.
    it = std::find_if(s.scenes.begin(), s.scenes.end(),
                      [scene](const auto& p) { return p.get() == scene; });
    if (it == s.scenes.end()) return;
    // The scene is parked, not deleted, so callbacks still on the stack may hold its pointer until
    // the outermost scope closes.
    s.deadScenes.push_back(std::move(*it));
    s.scenes.erase(it);
}

std::size_t World::GetSceneCount() {
    return S().scenes.size();
}

Scene* World::GetScene(std::size_t index) {
    auto& scenes = S().scenes;
    if (index >= scenes.size()) {
        Log::Error("World: scene " + std::to_string(index) + " out of range (" +
                   std::to_string(scenes.size()) + " scenes)");
        return nullptr;
    }
    return scenes[index].get();
}

Scene* World::FindScene(std::string_view name) {
    for (const auto& s : S().scenes) {
        if (s->GetName() == name) return s.get();
    }
    return nullptr;
}

GameObject* World::Find(std::string_view name) {
    for (const auto& s : S().scenes) {
        if (GameObject* found = s->Find(name)) return found;
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) {
    for (const auto& s : S().scenes) {
        if (GameObject* found = s->FindWithTag(tag)) return found;
    }
    return nullptr;
}

// ---- Enabled behaviours

void World::Register(Behaviour* behaviour) {
    State& s = S();
    if (behaviour->registryIndex_ >= 0) return;
    behaviour->registryIndex_ = static_cast<long>(s.behaviours.size());
    s.behaviours.push_back(behaviour);
    if (!behaviour->startCalled_) s.pendingStarts.emplace_back(behaviour);
}

void World::Unregister(Behaviour* behaviour) {
    State& s = S();
    long index = behaviour->registryIndex_;
    behaviour->registryIndex_ = -1;
    // After Reset has emptied the list, an old index can lie past the end or belong to another
    // behaviour, so the slot is checked before it is nulled.
    if (index < 0 || static_cast<std::size_t>(index) >= s.behaviours.size() ||
        s.behaviours[index] != behaviour) {
        return;
    }
    s.behaviours[index] = nullptr;
    ++s.holes;
}

void World::Compact() {
    State& s = S();
    if (s.holes == 0 || s.walking > 0) return;
    // Order is kept: [A, null, B] becomes [A, B], and B's index goes from 2 to 1. Without the new
    // index Unregister would not recognise B's slot.
    auto end = std::remove(s.behaviours.begin(), s.behaviours.end(), nullptr);
    s.behaviours.erase(end, s.behaviours.end());
    for (std::size_t i = 0; i < s.behaviours.size(); ++i) {
        s.behaviours[i]->registryIndex_ = static_cast<long>(i);
    }
    s.holes = 0;
}

std::size_t World::GetEnabledBehaviourCount() {
    const State& s = S();
    return s.behaviours.size() - s.holes;
}

void World::RunStarts() {
    State& s = S();
    DispatchScope scope;
    // A Start may enable more behaviours; they start in the same frame.
    for (int round = 0; round < kMaxRounds && !s.pendingStarts.empty(); ++round) {
        // Starts queued by this batch go into the emptied list and run in the next round.
        auto batch = std::move(s.pendingStarts);
        s.pendingStarts.clear();
        for (const auto& ref : batch) {
            Behaviour* b = ref.Get();
            // One disabled before its Start is dropped here and queued again by Register when
            // enabled. If that happens before this pass, it is queued twice and startCalled_ stops
            // the second entry.
            if (!b || b->startCalled_ || b->registryIndex_ < 0) continue;
            // Set before the call, so a Start that disables and re-enables its own behaviour does
            // not queue it again.
            b->startCalled_ = true;
            Invoke(b, "Start", [b] { b->Start(); });
        }
    }
}

void World::RunUpdates() {
    Walk([](Behaviour* b) {
        // A behaviour enabled after this frame's RunStarts gets no Update until its Start has been
        // called.
        if (b->startCalled_) Invoke(b, "Update", [b] { b->Update(); });
    });
}

void World::RunLateUpdates() {
    Walk([](Behaviour* b) {
        if (b->startCalled_) Invoke(b, "LateUpdate", [b] { b->LateUpdate(); });
    });
}

void World::SendApplicationFocus(bool hasFocus) {
    // Unlike the update passes, the application messages also reach behaviours that have not
    // started.
    Walk([hasFocus](Behaviour* b) {
        Invoke(b, "OnApplicationFocus", [b, hasFocus] { b->OnApplicationFocus(hasFocus); });
    });
}

void World::SendApplicationPause(bool paused) {
    Walk([paused](Behaviour* b) {
        Invoke(b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
    });
}

void World::SendApplicationQuit() {
    Walk([](Behaviour* b) { Invoke(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); }); });
}

// ---- Deferred destruction

void World::QueueDestroy(Object* object) {
    S().pendingDestroys.emplace_back(object);
}

std::size_t World::GetPendingDestroyCount() {
    std::size_t count = 0;
    for (const auto& ref : S().pendingDestroys) count += ref.IsAlive() ? 1 : 0;
    return count;
}

void World::FlushDestroyed() {
    State& s = S();
    DispatchScope scope;
    for (int round = 0; round < kMaxRounds && !s.pendingDestroys.empty(); ++round) {
        auto batch = std::move(s.pendingDestroys);
        s.pendingDestroys.clear();
        for (const auto& ref : batch) {
            // Something earlier in the batch may have destroyed this one already, and the weak
            // reference then gives null. CheckDestroyable is not asked again, as Destroy did so
            // before queueing.
            if (Object* o = ref.Get()) o->DestroyNow();
        }
    }
    if (!s.pendingDestroys.empty()) {
        Log::Error("World: destroy handlers keep asking for more destroys; the rest waits a frame");
    }
}

// ---- Reset

void World::Reset() {
    State& s = S();
    // Callbacks still running may be using the objects that would be freed here.
    if (s.dispatchDepth > 0) {
        Log::Error("World: Reset from inside a callback, ignored");
        return;
    }
    // Lists first, so that the destructors below find nothing to unregister from.
    auto scenes = std::move(s.scenes);
    auto graveyard = std::move(s.graveyard);
    auto deadScenes = std::move(s.deadScenes);
    s = State{};
    // Keeps scopes opened by the destructors below from reaching zero and flushing in the middle
    // of the teardown.
    ++s.dispatchDepth;
    scenes.clear();
    graveyard.clear();
    deadScenes.clear();
    --s.dispatchDepth;
    // Clears whatever those destructors registered, queued or buried on their way out.
    s = State{};
}

}  // namespace engine
