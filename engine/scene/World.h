#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/Guard.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Object;
class Scene;

// The loaded scenes and the engine-wide lists behind the lifecycle: the
// enabled behaviours (updated each frame), the behaviours waiting for
// Start(), the objects waiting for their deferred destruction, and the
// memory of objects destroyed during a callback.
class World {
  public:
    // ---- Scenes
    // A new, empty scene, loaded after the others.
    static Scene* CreateScene(std::string name);
    // Destroys every object of the scene now (OnDisable, OnDestroy) and drops it.
    static void UnloadScene(Scene* scene);
    static std::size_t GetSceneCount();
    static Scene* GetScene(std::size_t index);
    static Scene* FindScene(std::string_view name);

    // ---- Lookups over every loaded scene
    // The first object active in the hierarchy with that name (roots in scene
    // order, then depth first), or null.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);

    // ---- Frame events, in the order the frame loop calls them
    // Start() for every behaviour enabled since the last call and not started.
    static void RunStarts();
    static void RunUpdates();
    static void RunLateUpdates();
    // Carries out every Destroy() asked for so far, including those asked for
    // by the OnDestroy() handlers it runs.
    static void FlushDestroyed();
    static void SendApplicationFocus(bool hasFocus);
    static void SendApplicationPause(bool paused);
    static void SendApplicationQuit();

    static std::size_t GetEnabledBehaviourCount();
    static std::size_t GetPendingDestroyCount();

    // Drops every scene and list without calling any component: for tests,
    // which start each case from an empty world.
    static void Reset();

    // Held while engine code calls into components: objects destroyed inside
    // keep their memory until the outermost scope ends.
    class DispatchScope {
      public:
        DispatchScope();
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;
    };

    // Runs `call` and logs anything it throws as an error naming `what` and
    // the component, so that one failing handler does not stop the frame.
    template <class F>
    static void Invoke(const Component* component, std::string_view what, F&& call) {
        Guarded([&] { return DescribeCall(component, what); }, std::forward<F>(call));
    }
    // "Exception in <component's path> <what>": the context of that log line.
    static std::string DescribeCall(const Component* component, std::string_view what);

  private:
    friend class Object;
    friend class Behaviour;
    friend class GameObject;
    friend class Component;

    static void Register(Behaviour* behaviour);
    static void Unregister(Behaviour* behaviour);
    static void QueueDestroy(Object* object);
    // Keeps a destroyed object's memory until no dispatch is running.
    static void Bury(std::unique_ptr<Object> object);
    static void Compact();
};

}  // namespace engine
