/*
 * Runs the calls a scene bound to an event, looking up each target and component by name at the
 * moment of its call. Nothing found is kept between calls, because an earlier handler may have
 * destroyed an object or removed a component that a later one needs.
 */
#include "engine/assets/PersistentEvent.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

void PersistentEvent::Invoke() const {
    const std::vector<PersistentCall> calls = calls_;
    World::DispatchScope scope;
    for (const PersistentCall& call : calls) {
        GameObject* target = call.target.Get();
        if (!target) {
            Log::Warning("Persistent call " + call.componentType + "." + call.method + ": target " +
                         call.targetPath + " no longer exists, skipped");
            continue;
        }
        // The object itself is not a component, so its one callable method is handled before the
        // component lookup.
        if (call.componentType == "GameObject") {
            if (call.method == "SetActive") {
                target->SetActive(call.argument.GetBool());
            } else {
                Log::Error("Persistent call on " + target->GetPath() +
                           ": GameObject has no method " + call.method);
            }
            continue;
        }
        Component* component = target->GetComponentByTypeName(call.componentType);
        if (!component) {
            Log::Error("Persistent call " + call.method + ": " + target->GetPath() + " has no " +
                       call.componentType + " any more, skipped");
            continue;
        }
        // The result is ignored on purpose: a failed call does not stop the ones after it.
        ComponentRegistry::CallMethod(*component, call.method, call.argument);
    }
}

}  // namespace engine
