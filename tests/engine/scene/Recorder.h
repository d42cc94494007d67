#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace vorn::test {

// A behaviour that writes each lifecycle event as "label.Event" into a shared
// journal, and can run a test's action at any of them. Made through
// AddComponent<Recorder>(label, &journal), so both are set before Awake.
class Recorder : public engine::Behaviour {
    VORN_COMPONENT(Recorder, Behaviour)

  public:
    Recorder(std::string labelText, std::vector<std::string>* journalList)
        : label(std::move(labelText)), journal(journalList) {}

    std::string label;
    std::vector<std::string>* journal = nullptr;
    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onEnable;
    std::function<void(Recorder&)> onStart;
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onLateUpdate;
    std::function<void(Recorder&)> onDisable;
    std::function<void(Recorder&)> onDestroy;

  protected:
    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus(1)" : "Focus(0)", {}); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(1)" : "Pause(0)", {}); }
    void OnApplicationQuit() override { Note("Quit", {}); }

  private:
    void Note(const char* event, const std::function<void(Recorder&)>& action) {
        if (journal) journal->push_back(label + "." + event);
        if (action) action(*this);
    }
};

}  // namespace vorn::test
