/*
 * Keeps the world's list of behaviours in step with their enabled state; the destructor
 * unregisters too, in case no disable came first.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/World.h"

namespace engine {

Behaviour::~Behaviour() {
    World::Unregister(this);
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World::DispatchScope scope;
    SyncLifecycle();
}

void Behaviour::EnabledStateChanged(bool enabled) {
    if (enabled) {
        World::Register(this);
    } else {
        World::Unregister(this);
    }
}

}  // namespace engine
