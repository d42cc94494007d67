#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "engine/scene/World.h"

namespace engine {

// Sends an event to the components of one object that implement a handler
// interface, and finds the first object up the tree that has one. Only
// components that are active and enabled count. The list of receivers is
// taken before the first call, and each is checked again just before its
// own call, so a handler may destroy, disable or re-parent anything.
class EventDispatch {
  public:
    // Whether some active and enabled component of `object` implements any
    // of the interfaces.
    template <class... Handlers>
    static bool HasHandler(const GameObject& object) {
        if (!object.IsAlive() || !object.IsActiveInHierarchy()) return false;
        for (std::size_t i = 0; i < object.GetComponentCount(); ++i) {
            Component* c = object.GetComponentAt(i);
            if (c && c->IsAlive() && c->IsActiveAndEnabled() &&
                (... || (dynamic_cast<Handlers*>(c) != nullptr))) {
                return true;
            }
        }
        return false;
    }

    // `start` or the nearest object above it with a handler for any of the
    // interfaces; null when none.
    template <class... Handlers>
    static GameObject* FindHandler(GameObject* start) {
        for (GameObject* o = start; o; o = o->GetParent()) {
            if (HasHandler<Handlers...>(*o)) return o;
        }
        return nullptr;
    }

    // Calls `call(Handler&)` for each receiver on `object`; exceptions are
    // logged with the component and `what`. True when there was a receiver.
    template <class Handler, class Call>
    static bool Execute(GameObject* object, std::string_view what, Call&& call) {
        if (!object || !object->IsAlive()) return false;
        std::vector<std::pair<WeakRef<Component>, Handler*>> receivers;
        for (std::size_t i = 0; i < object->GetComponentCount(); ++i) {
            Component* c = object->GetComponentAt(i);
            if (!c || !c->IsAlive() || !c->IsActiveAndEnabled()) continue;
            if (auto* handler = dynamic_cast<Handler*>(c)) receivers.emplace_back(c, handler);
        }
        if (receivers.empty()) return false;
        World::DispatchScope scope;
        for (auto& receiver : receivers) {
            Component* c = receiver.first.Get();
            Handler* handler = receiver.second;
            if (!c || !c->IsActiveAndEnabled()) continue;
            World::Invoke(c, what, [&] { call(*handler); });
        }
        return true;
    }
};

}  // namespace engine
