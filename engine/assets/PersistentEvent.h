#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/assets/MethodArg.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class GameObject;

// A method call a scene file binds to an event: the method `method` of the
// component of type `componentType` on `target`, with one argument.
// `componentType` "GameObject" calls the object itself ("SetActive").
struct PersistentCall {
    WeakRef<GameObject> target;
    // The target's path when bound, for messages once it is gone.
    std::string targetPath;
    std::string componentType;
    std::string method;
    MethodArg argument;
};

// The calls a scene binds to an event (a button's click), in order. Filled by
// the loader once the whole file is built; invoked by the component that
// owns the event, next to its code-side callbacks.
class PersistentEvent {
  public:
    const std::vector<PersistentCall>& GetCalls() const { return calls_; }
    std::size_t GetCallCount() const { return calls_.size(); }
    bool IsEmpty() const { return calls_.empty(); }
    void AddCall(PersistentCall call) { calls_.push_back(std::move(call)); }
    void Clear() { calls_.clear(); }

    // Makes every call in order (on a copy of the list, so a handler may
    // change it). A destroyed target or a missing component is logged and
    // skipped; an exception in a method is logged and the next call is made.
    void Invoke() const;

  private:
    std::vector<PersistentCall> calls_;
};

}  // namespace engine
