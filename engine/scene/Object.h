#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

template <class T>
class WeakRef;

// Base of everything in the scene that can be destroyed: game objects and
// their components. Owners hold objects by std::unique_ptr; everyone else
// holds a WeakRef, which reports the object gone once it is destroyed.
//
// Destroy() is deferred to the end of the frame (the object keeps working
// until then); DestroyImmediate() destroys at once. In both cases the memory
// of an object destroyed from inside an engine callback stays valid until the
// outermost callback returns, so code that still holds a raw pointer during
// the callback may test IsAlive() instead of crashing.
class Object {
  public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once the object has been destroyed.
    bool IsAlive() const { return lifeline_->object != nullptr; }
    // True between Destroy() and the end of the frame that carries it out.
    bool IsDestroyPending() const { return destroyPending_; }
    // Unique for the process, never reused.
    std::uint64_t GetInstanceId() const { return instanceId_; }
    // Where the object sits, for messages: the names from the top of the scene.
    virtual std::string GetPath() const = 0;

    // Schedules the object for destruction at the end of the frame. A null or
    // already destroyed object is ignored.
    static void Destroy(Object* object);
    // Destroys the object now: OnDisable and OnDestroy run before this returns.
    static void DestroyImmediate(Object* object);

  protected:
    Object();
    // Carries out the destruction; each kind knows its own steps.
    virtual void DestroyNow() = 0;
    // False (and logged) for what may not be destroyed on its own.
    virtual bool CheckDestroyable() const { return true; }
    // Marks the object destroyed for every WeakRef.
    void Sever() { lifeline_->object = nullptr; }

  private:
    template <class T>
    friend class WeakRef;
    friend class World;

    struct Lifeline {
        Object* object = nullptr;
    };
    std::shared_ptr<Lifeline> lifeline_;
    std::uint64_t instanceId_ = 0;
    bool destroyPending_ = false;
};

}  // namespace engine
