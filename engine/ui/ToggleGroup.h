#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class SceneFields;
class Toggle;

// A set of toggles of which at most one is on (radio buttons). Toggles join
// while they are active and enabled.
class ToggleGroup : public Behaviour {
    VORN_COMPONENT(ToggleGroup, Behaviour)

  public:
    ToggleGroup() = default;

    // Whether the toggle that is on may be turned off, leaving none on.
    bool IsAllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }

    bool AnyTogglesOn() const;
    std::vector<Toggle*> GetActiveToggles() const;
    std::vector<Toggle*> GetToggles() const;
    // Turns every member off (callbacks fire when `notify`).
    void SetAllTogglesOff(bool notify = true);

    // Field "allowSwitchOff".
    void LoadFields(const SceneFields& fields);

  private:
    friend class Toggle;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // `toggle` came on: the others go off.
    void NotifyToggleOn(Toggle* toggle, bool notify);

    bool allowSwitchOff_ = false;
    std::vector<WeakRef<Toggle>> toggles_;
};

}  // namespace engine
