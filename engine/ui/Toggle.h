#pragma once

#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class Graphic;
class SceneFields;
class ToggleGroup;

// An on/off control (check box, radio button). Its graphic (the check mark)
// is enabled while it is on. In a group, turning one toggle on turns the
// others off; a group that does not allow switching off keeps one on.
class Toggle : public Behaviour {
    VORN_COMPONENT(Toggle, Behaviour)

  public:
    Toggle() = default;

    bool IsOn() const { return isOn_; }
    // Fires onValueChanged when the value changes.
    void SetIsOn(bool isOn) { Set(isOn, true); }
    void SetIsOnWithoutNotify(bool isOn) { Set(isOn, false); }
    // What a tap does: flips the value when interactable.
    void Click();

    bool IsInteractable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    ToggleGroup* GetGroup() const { return group_.Get(); }
    // Joins `group` (null: none); joining on turns the group's others off.
    void SetGroup(ToggleGroup* group);
    Graphic* GetGraphic() const { return graphic_.Get(); }
    void SetGraphic(Graphic* graphic);

    // After the value changed, with the new value.
    std::function<void(bool)> onValueChanged;

    // Fields "isOn", "interactable", "group" (an object with a ToggleGroup),
    // "graphic" (an object with a graphic).
    void LoadFields(const SceneFields& fields);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class ToggleGroup;

    void Set(bool isOn, bool notify);
    void UpdateGraphic();

    bool isOn_ = false;
    bool interactable_ = true;
    WeakRef<ToggleGroup> group_;
    WeakRef<Graphic> graphic_;
};

}  // namespace engine
