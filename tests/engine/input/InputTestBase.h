/*
 * Provides the fixture and the probe components for the pointer and keyboard tests. The fixture
 * injects input and runs a frame; the engine then calls the handler interfaces that a probe
 * implements, and the probe adds a line to one shared list. A test takes that list and compares it
 * with the order it expects.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/PointerHandlers.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/math/Rect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {

// What the probes heard, in order: "Object.event".
inline std::vector<std::string>& Heard() {
    // A static in an inline function is one object for the whole program, so probes and tests see
    // the same list. It outlives each test and has to be cleared between them.
    static std::vector<std::string> heard;
    return heard;
}

// Records every pointer event it gets; `onEvent` lets a case act inside one.
class PointerProbe : public engine::Behaviour {
    VORN_COMPONENT(PointerProbe, engine::Behaviour)

  public:
    // Gets the live event data, so a case can change it, as with `useDragThreshold`. Empty by
    // default, which means the probe just records.
    std::function<void(const std::string& event, engine::PointerEventData&)> onEvent;
    // The event data of the last event.
    engine::PointerEventData last{0};

  protected:
    PointerProbe() = default;
    // The copy and the list entry come before the callback, so `last` does not show changes that
    // the callback makes. The callback comes last because a case may destroy the object inside it.
    void Record(const std::string& event, engine::PointerEventData& data) {
        last = data;
        Heard().push_back(GetGameObject()->GetName() + "." + event);
        if (onEvent) onEvent(event, data);
    }
};

// The interfaces a probe implements decide what it hears. This one lists "down" and "up" besides
// "click", so it suits cases about the order within a press.
class PressProbe : public PointerProbe,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerClickHandler {
    VORN_COMPONENT(PressProbe, PointerProbe)

  public:
    PressProbe() = default;
    void OnPointerDown(engine::PointerEventData& e) override { Record("down", e); }
    void OnPointerUp(engine::PointerEventData& e) override { Record("up", e); }
    void OnPointerClick(engine::PointerEventData& e) override { Record("click", e); }
};

// Hears no "down" or "up", so a plain tap leaves a single entry.
class ClickProbe : public PointerProbe, public engine::IPointerClickHandler {
    VORN_COMPONENT(ClickProbe, PointerProbe)

  public:
    ClickProbe() = default;
    void OnPointerClick(engine::PointerEventData& e) override { Record("click", e); }
};

class HoverProbe : public PointerProbe,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler {
    VORN_COMPONENT(HoverProbe, PointerProbe)

  public:
    HoverProbe() = default;
    void OnPointerEnter(engine::PointerEventData& e) override { Record("enter", e); }
    void OnPointerExit(engine::PointerEventData& e) override { Record("exit", e); }
};

// Hears all three stages of a drag. A drop is reported to the target, through DropProbe.
class DragProbe : public PointerProbe,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
    VORN_COMPONENT(DragProbe, PointerProbe)

  public:
    DragProbe() = default;
    void OnBeginDrag(engine::PointerEventData& e) override { Record("begin", e); }
    void OnDrag(engine::PointerEventData& e) override { Record("drag", e); }
    void OnEndDrag(engine::PointerEventData& e) override { Record("end", e); }
};

class DropProbe : public PointerProbe, public engine::IDropHandler {
    VORN_COMPONENT(DropProbe, PointerProbe)

  public:
    DropProbe() = default;
    void OnDrop(engine::PointerEventData& e) override { Record("drop", e); }
};

// A 720 x 1280 screen at one pixel per unit: root "Canvas" with a canvas.
class InputTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Clears fingers, keys and focus that an earlier test may have left, before the new scene
        // is built.
        engine::Input::Reset();
        engine::InputField::Reset();
        Heard().clear();
        scene = engine::World::CreateScene("ui");
        canvas = scene->CreateObject("Canvas");
        // With a scale of 1 the positions in the tests are pixels and canvas units alike.
        canvas->GetTransform()->SetRootRect({720, 1280}, 1.f);
        canvas->AddComponent<engine::Canvas>();
    }

    void TearDown() override {
        // Input state goes before the base class takes down the engine below it.
        engine::Input::Reset();
        engine::InputField::Reset();
        Heard().clear();
        EngineTest::TearDown();
    }

    // A child placed by its lower-left corner in the parent's lower-left
    // corner space, with an image unless told otherwise.
    static engine::GameObject* Box(engine::GameObject* parent, const std::string& name,
                                   engine::Rect r, bool image = true) {
        engine::GameObject* o = parent->CreateChild(name);
        auto* t = o->GetTransform();
        // Both anchors in one corner turn the anchored position into a plain offset and the size
        // delta into the full size. With the pivot there too, {100, 100, 100, 100} spans 100 to
        // 200 on both axes.
        t->SetAnchorMin({0, 0});
        t->SetAnchorMax({0, 0});
        t->SetPivot({0, 0});
        t->SetAnchoredPosition({r.x, r.y});
        t->SetSizeDelta({r.width, r.height});
        if (image) o->AddComponent<engine::Image>();
        return o;
    }

    // Inject, then one frame to handle it.
    void Down(engine::Vector2 p, int id = 0) {
        // The event is only queued here; handlers run within Frame. Injecting two steps before one
        // frame would be a different test.
        engine::Input::InjectPointerDown(id, p);
        Frame();
    }
    void MoveTo(engine::Vector2 p, int id = 0) {
        engine::Input::InjectPointerMove(id, p);
        Frame();
    }
    void Up(engine::Vector2 p, int id = 0) {
        engine::Input::InjectPointerUp(id, p);
        Frame();
    }
    void TapAt(engine::Vector2 p, int id = 0) {
        // Press and release take a frame each, so a tap advances two frames.
        Down(p, id);
        Up(p, id);
    }
    void Key(engine::Key key) {
        // Down and up fall in the same frame, so the key is never seen as held across frames.
        engine::Input::InjectKeyDown(key);
        engine::Input::InjectKeyUp(key);
        Frame();
    }
    void Type(const std::string& text) {
        engine::Input::InjectText(text);
        Frame();
    }

    static std::vector<std::string> TakeHeard() {
        std::vector<std::string> out;
        // Swapping with an empty list also clears the shared one, so the next check sees just the
        // events that came after this call.
        out.swap(Heard());
        return out;
    }

    engine::Scene* scene = nullptr;
    engine::GameObject* canvas = nullptr;
};

using Events = std::vector<std::string>;

}  // namespace vorn::test
