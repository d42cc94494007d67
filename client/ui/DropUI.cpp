#include "client/ui/DropUI.h"

#include "client/ui/DragUI.h"
#include "engine/input/PointerEventData.h"
#include "engine/scene/GameObject.h"

namespace vorn {

void DropUI::OnEnable() {
    rectTransform = GetTransform();
}

DragUI* DropUI::Dragged(const engine::PointerEventData& eventData) {
    // The drag handler is known from the press on, so a move that lands on
    // the target in the frame the drag begins is still an enter.
    engine::GameObject* dragged = eventData.GetPointerDrag();
    return dragged ? dragged->GetComponent<DragUI>() : nullptr;
}

void DropUI::OnPointerEnter(engine::PointerEventData& eventData) {
    if (DragUI* drag = Dragged(eventData); drag && onDragEnter) onDragEnter(drag);
}

void DropUI::OnPointerExit(engine::PointerEventData& eventData) {
    if (DragUI* drag = Dragged(eventData); drag && onDragExit) onDragExit(drag);
}

void DropUI::OnDrop(engine::PointerEventData& eventData) {
    if (DragUI* drag = Dragged(eventData); drag && onDrop) onDrop(drag);
}

}  // namespace vorn
