/*
 * Holds weak references to the member toggles and clears the others when one comes on. Loops that
 * change toggles walk the copy from GetToggles(), so callbacks may join or leave meanwhile.
 * Clearing goes through Toggle::Set(), which asks this group whether it may switch off.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/assets/SceneFields.h"
#include "engine/scene/World.h"
#include "engine/ui/Toggle.h"

namespace engine {

std::vector<Toggle*> ToggleGroup::GetToggles() const {
    std::vector<Toggle*> out;
    for (const auto& ref : toggles_) {
        if (Toggle* toggle = ref.Get()) out.push_back(toggle);
    }
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* toggle : GetToggles()) {
        if (toggle->IsOn()) return true;
    }
    return false;
}

std::vector<Toggle*> ToggleGroup::GetActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* toggle : GetToggles()) {
        if (toggle->IsOn()) out.push_back(toggle);
    }
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff_;
    // Without this, Toggle::Set() would refuse to turn off the last toggle that is on, and one
    // would remain.
    allowSwitchOff_ = true;
    // Handlers may destroy members: their memory lives until the scope ends.
    World::DispatchScope scope;
    for (Toggle* toggle : GetToggles()) {
        if (toggle->IsAlive()) toggle->Set(false, notify);
    }
    // A handler may have destroyed the group as well, and then there is no setting to put back.
    if (!IsAlive()) return;
    allowSwitchOff_ = allowed;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    for (const auto& ref : toggles_) {
        if (ref.Get() == toggle) return;
    }
    toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const WeakRef<Toggle>& ref) {
        // Entries whose toggle is gone are dropped along with the one asked for.
        return !ref.Get() || ref.Get() == toggle;
    });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // A callback may change the group or destroy members: walk a snapshot,
    // keeping destroyed members' memory until the scope ends.
    World::DispatchScope scope;
    for (Toggle* other : GetToggles()) {
        if (other == toggle || !other->IsAlive()) continue;
        if (notify) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

void ToggleGroup::LoadFields(const SceneFields& fields) {
    allowSwitchOff_ = fields.GetBool("allowSwitchOff", allowSwitchOff_);
}

}  // namespace engine
