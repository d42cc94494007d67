/*
 * Gives animation tests a component with plain fields, the accessors through which clips write
 * them, a journal for events and a fixture with a small object tree. A clip's track names an
 * object by path and a property by component and name; the player then writes through the
 * registered setter, while its events reach handlers that append to a list. The property table and
 * clip library are static, so the fixture clears them around each case and registers the probe
 * properties after the clearing.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimatedProperty.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationClipLibrary.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {

// A component with a number, a colour and a name for clips to animate, so
// that these tests need no UI component.
class Probe : public engine::Component {
    VORN_COMPONENT(Probe, Component)

  public:
    float value = 0.f;
    std::array<float, 4> color{};
    std::string sprite;
    // Counts calls of the "value" setter alone; the colour and sprite setters leave it as it is.
    // It tells a repeated write of the same number from no write.
    int writes = 0;
};

inline void RegisterProbeProperties() {
    using engine::AnimatedProperty;
    using engine::AnimValue;
    using engine::GameObject;
    // The getters and setters below use the component without a null check, so they depend on this
    // test having held for the object.
    auto applies = [](GameObject& o) { return o.GetComponent<Probe>() != nullptr; };

    AnimatedProperty value;
    value.components = 1;
    value.applies = applies;
    value.set = [](GameObject& o, const AnimValue& v) {
        auto* p = o.GetComponent<Probe>();
        p->value = v.v[0];
        ++p->writes;
    };
    value.get = [](GameObject& o) {
        AnimValue v;
        v.v[0] = o.GetComponent<Probe>()->value;
        return v;
    };
    engine::AnimatedProperties::Register("Probe", "value", value);

    AnimatedProperty color;
    // All four slots are copied in both directions, unlike "value", which uses just slot 0.
    color.components = 4;
    color.applies = applies;
    color.set = [](GameObject& o, const AnimValue& v) { o.GetComponent<Probe>()->color = v.v; };
    color.get = [](GameObject& o) {
        AnimValue v;
        v.v = o.GetComponent<Probe>()->color;
        return v;
    };
    engine::AnimatedProperties::Register("Probe", "color", color);

    AnimatedProperty sprite;
    // Zero components means the value is a name rather than numbers: these accessors use `name`
    // and leave the number slots alone.
    sprite.components = 0;
    sprite.applies = applies;
    sprite.set = [](GameObject& o, const AnimValue& v) {
        o.GetComponent<Probe>()->sprite = v.name;
    };
    sprite.get = [](GameObject& o) {
        AnimValue v;
        v.name = o.GetComponent<Probe>()->sprite;
        return v;
    };
    engine::AnimatedProperties::Register("Probe", "sprite", sprite);
}

// Writes every animation event it gets as "method(argument)@time", the time
// being the playhead of the player's first playing clip.
class EventLog : public engine::Behaviour, public engine::AnimationEventReceiver {
    VORN_COMPONENT(EventLog, Behaviour)

  public:
    // The list is borrowed, not owned, and must outlive this component because handlers write
    // through the pointer when events arrive.
    explicit EventLog(std::vector<std::string>* journalList) : journal(journalList) {}

    // Registers a handler for `method` that writes the event down, then runs `then`.
    void Listen(const std::string& method,
                std::function<void(const engine::AnimationEvent&)> then = {}) {
        SetAnimationEventHandler(method, [this, then](const engine::AnimationEvent& e) {
            std::string entry = e.method;
            if (e.argumentKind == engine::AnimationEvent::ArgumentKind::Text) {
                entry += "(" + e.text + ")";
            } else if (e.argumentKind == engine::AnimationEvent::ArgumentKind::Number) {
                // The number is cut to a whole one, so 2.7 is written as "(2)". An event without
                // an argument leaves the bare method name.
                entry += "(" + std::to_string(static_cast<int>(e.number)) + ")";
            }
            journal->push_back(entry);
            if (then) then(e);
        });
    }

    std::vector<std::string>* journal;
};

class AnimTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Clearing has to come before RegisterProbeProperties(), or it would wipe the probe
        // entries again.
        engine::AnimatedProperties::Reset();
        engine::AnimationClipLibrary::Reset();
        RegisterProbeProperties();
        scene = engine::World::CreateScene("Main");
        // Panel (the player) / Box / Title
        panel = scene->CreateObject("Panel");
        // Track paths are resolved from the player's object: "" is the panel, "Box" this child and
        // "Box/Title" the one below it.
        box = panel->CreateChild("Box");
        title = box->CreateChild("Title");
        player = panel->AddComponent<engine::AnimationPlayer>();
        player->onClipEnded = [this](const engine::AnimationEnd& end) { ends.push_back(end); };
    }

    void TearDown() override {
        // The table holds accessors for a test-only component, so it is emptied before another
        // fixture can meet them.
        engine::AnimatedProperties::Reset();
        engine::AnimationClipLibrary::Reset();
        EngineTest::TearDown();
    }

    // A clip of that name added to the player.
    std::shared_ptr<engine::AnimationClip> NewClip(const std::string& name) {
        auto clip = std::make_shared<engine::AnimationClip>(name);
        // The clip is only kept here; Add() hands it to the player, which lets a case fill in
        // tracks and events first.
        clips.push_back(clip);
        return clip;
    }
    void Add(const std::shared_ptr<engine::AnimationClip>& clip) {
        // A failed assertion returns from this helper alone; the calling test is marked as failed
        // but carries on.
        ASSERT_NE(player->AddClip(clip), nullptr);
    }

    engine::Scene* scene = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* box = nullptr;
    engine::GameObject* title = nullptr;
    engine::AnimationPlayer* player = nullptr;
    std::vector<std::shared_ptr<engine::AnimationClip>> clips;
    std::vector<engine::AnimationEnd> ends;
    std::vector<std::string> journal;
};

}  // namespace vorn::test
