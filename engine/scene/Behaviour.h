#pragma once

#include "engine/scene/Component.h"

namespace engine {

// A component with an enabled flag of its own and the frame events: Start()
// once before its first Update(), then Update() and LateUpdate() every frame
// while it is active and enabled, and the application's focus, pause and quit
// events. The app's screens and controls derive from it.
class Behaviour : public Component {
    VORN_COMPONENT(Behaviour, Component)

  public:
    ~Behaviour() override;

    bool IsEnabled() const override { return enabled_; }
    // OnEnable/OnDisable follow when the object is active in the hierarchy.
    void SetEnabled(bool enabled);
    bool HasStarted() const { return startCalled_; }

  protected:
    Behaviour() = default;

    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class World;

    void EnabledStateChanged(bool enabled) override;

    bool enabled_ = true;
    bool startCalled_ = false;
    // Slot in the world's list of enabled behaviours, or -1.
    long registryIndex_ = -1;
};

}  // namespace engine
