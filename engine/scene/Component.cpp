/*
 * Works out a component's callbacks from the state of its object. SyncLifecycle() compares what
 * was already delivered, kept in awakeCalled_ and enableCalled_, with what the state now calls
 * for, and delivers the difference. DestroyNow() sets destroying_ and goes through the same sync,
 * so that OnDisable comes out before OnDestroy, then severs the component and hands its memory to
 * the World.
 */
#include "engine/scene/Component.h"

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"

namespace engine {

RectTransform* Component::GetTransform() const {
    return gameObject_ ? gameObject_->GetTransform() : nullptr;
}

const std::string& Component::GetName() const {
    // Static because the caller gets a reference, which must outlive this call.
    static const std::string none;
    return gameObject_ ? gameObject_->GetName() : none;
}

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && gameObject_ && !destroying_ && !gameObject_->destroying_ &&
           gameObject_->IsActiveInHierarchy() && IsEnabled();
}

std::string Component::GetPath() const {
    std::string path = gameObject_ ? gameObject_->GetPath() : std::string("(detached)");
    path += '.';
    path += GetTypeName();
    return path;
}

bool Component::CheckDestroyable() const {
    if (gameObject_ && gameObject_->GetTransform() == this) {
        Log::Error("Component " + GetPath() +
                   ": the transform cannot be destroyed on its own; destroy the object");
        return false;
    }
    return true;
}

void Component::SyncLifecycle() {
    if (!IsAlive() || !gameObject_) return;
    auto objectLive = [this] {
        return gameObject_->IsActiveInHierarchy() && !destroying_ && !gameObject_->destroying_;
    };
    if (objectLive() && !awakeCalled_) {
        // Set before the call, so that a nested sync from inside Awake() does not run it a second
        // time. The enable flag below follows the same rule.
        awakeCalled_ = true;
        World::Invoke(this, "Awake", [this] { Awake(); });
        if (!IsAlive()) return;
    }
    // Re-read: Awake or a nested change may have moved things on already.
    bool wanted = objectLive() && IsEnabled();
    if (wanted && !enableCalled_) {
        enableCalled_ = true;
        EnabledStateChanged(true);
        World::Invoke(this, "OnEnable", [this] { OnEnable(); });
    } else if (!wanted && enableCalled_) {
        enableCalled_ = false;
        EnabledStateChanged(false);
        World::Invoke(this, "OnDisable", [this] { OnDisable(); });
    }
}

void Component::DestroyNow() {
    if (destroying_ || !IsAlive()) return;
    destroying_ = true;
    SyncLifecycle();
    if (awakeCalled_) World::Invoke(this, "OnDestroy", [this] { OnDestroy(); });
    Sever();
    auto& list = gameObject_->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            // Ownership is moved out before the erase; erasing first would delete this component
            // while its own method is still running.
            std::unique_ptr<Component> self = std::move(*it);
            list.erase(it);
            World::Bury(std::move(self));
            return;
        }
    }
}

}  // namespace engine
