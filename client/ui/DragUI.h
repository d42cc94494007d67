#pragma once

#include <functional>

#include "engine/input/PointerHandlers.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

// Makes a UI element draggable by finger. While dragged it is lifted under
// the root screen so that it draws above everything, follows the finger, and
// goes back to its former parent, sibling index and local position when
// released. The owner learns about the drag through the three callbacks and
// does anything else (reordering, assigning) there.
class DragUI : public engine::Behaviour,
               public engine::IBeginDragHandler,
               public engine::IDragHandler,
               public engine::IEndDragHandler {
    VORN_COMPONENT(DragUI, engine::Behaviour)

  public:
    using Action = std::function<void()>;

    DragUI() = default;

    // The element being dragged, or none. Buttons ignore releases and scroll
    // views stop scrolling while it is set.
    static const engine::WeakRef<DragUI>& currentDrag();
    static void SetCurrentDrag(engine::WeakRef<DragUI> drag);

    // The element's rectangle (fetched when enabled if not yet set).
    engine::RectTransform* rectTransform = nullptr;
    // Where the element was when the drag began.
    engine::WeakRef<engine::RectTransform> originalParent;
    int originalIndex = 0;
    engine::Vector3 originalLocalPosition;
    // Element position minus pointer position at the start of the drag.
    engine::Vector2 relativeDragPoint;

    Action onDragStart;
    Action onDrag;
    Action onDragEnd;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    // Back to the start state (tests): no current drag.
    static void Reset();

  protected:
    void OnEnable() override;
};

}  // namespace vorn
