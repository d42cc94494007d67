/*
 * Changes made through the setters and Click() meet in Set(), which checks the group's rule,
 * stores the value, has the group turn the others off, then updates the graphic and fires the
 * callback. OnEnable() and OnDisable() join and leave the group, so a disabled toggle keeps its
 * group reference without being a member.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/SceneFields.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::Set(bool isOn, bool notify) {
    if (isOn == isOn_) return;
    ToggleGroup* group = group_.Get();
    const bool grouped = group && IsActiveAndEnabled();
    // The last one on in a group that must keep one stays on.
    if (grouped && !isOn && !group->IsAllowSwitchOff()) {
        bool otherOn = false;
        for (Toggle* other : group->GetToggles())
            otherOn = otherOn || (other != this && other->IsOn());
        if (!otherOn) return;
    }
    // Stored before the group hears of it: each nested Set(false) on another member then finds
    // this toggle on and passes the keep-one check above.
    isOn_ = isOn;
    World::DispatchScope scope;
    if (grouped && isOn_) {
        group->NotifyToggleOn(this, notify);
        // The others' handlers may have destroyed this toggle.
        if (!IsAlive()) return;
    }
    UpdateGraphic();
    if (notify && onValueChanged) onValueChanged(isOn_);
}

void Toggle::Click() {
    if (!interactable_ || !IsActiveAndEnabled()) return;
    SetIsOn(!isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
    group_ = group;
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (isOn_) group->NotifyToggleOn(this, true);
    }
}

void Toggle::SetGraphic(Graphic* graphic) {
    graphic_ = graphic;
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* graphic = graphic_.Get()) graphic->SetEnabled(isOn_);
}

void Toggle::OnEnable() {
    // Joins the group that was stored while the toggle was disabled; if it is on, the others go
    // off.
    SetGroup(group_.Get());
    UpdateGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* group = group_.Get()) group->UnregisterToggle(this);
}

void Toggle::LoadFields(const SceneFields& fields) {
    isOn_ = fields.GetBool("isOn", isOn_);
    interactable_ = fields.GetBool("interactable", interactable_);
    fields.BindComponent("group", group_);
    fields.BindComponent("graphic", graphic_);
}

}  // namespace engine
