#pragma once

#include <functional>

#include "engine/input/PointerHandlers.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"

namespace vorn {

class DragUI;

// Marks a rectangle as a drop target: reports a dragged DragUI entering,
// leaving and being dropped on it. Pointers that carry no DragUI are ignored.
class DropUI : public engine::Behaviour,
               public engine::IPointerEnterHandler,
               public engine::IPointerExitHandler,
               public engine::IDropHandler {
    VORN_COMPONENT(DropUI, engine::Behaviour)

  public:
    using Action = std::function<void(DragUI*)>;

    DropUI() = default;

    Action onDragEnter;
    Action onDragExit;
    Action onDrop;

    // The target's rectangle (fetched on every enabling).
    engine::RectTransform* rectTransform = nullptr;

    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnDrop(engine::PointerEventData& eventData) override;

  protected:
    void OnEnable() override;

  private:
    // The DragUI the pointer carries, or null.
    static DragUI* Dragged(const engine::PointerEventData& eventData);
};

}  // namespace vorn
