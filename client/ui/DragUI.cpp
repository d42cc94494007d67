#include "client/ui/DragUI.h"

#include <utility>

#include "client/ui/ScreenUI.h"
#include "engine/input/PointerEventData.h"
#include "engine/scene/GameObject.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct DragUIState {
    engine::WeakRef<DragUI> currentDrag;
};
DragUIState state;

}  // namespace

// ----- State ---------------------------------------------------------------

const engine::WeakRef<DragUI>& DragUI::currentDrag() {
    return state.currentDrag;
}
void DragUI::SetCurrentDrag(engine::WeakRef<DragUI> drag) {
    state.currentDrag = std::move(drag);
}

void DragUI::Reset() {
    state.currentDrag.Reset();
}

void DragUI::OnEnable() {
    if (!rectTransform) rectTransform = GetTransform();
}

void DragUI::OnBeginDrag(engine::PointerEventData& eventData) {
    if (!rectTransform) return;
    if (onDragStart) onDragStart();
    // The callback may have destroyed the element.
    if (!IsAlive()) return;
    const engine::Vector3 world = rectTransform->GetPosition();
    relativeDragPoint = {world.x - eventData.position.x, world.y - eventData.position.y};
    engine::GameObject* object = GetGameObject();
    originalIndex = static_cast<int>(object->GetSiblingIndex());
    originalLocalPosition = rectTransform->GetLocalPosition();
    originalParent = rectTransform->GetParent();
    // Lifted under the root screen, it draws above every other screen.
    if (ScreenUI* top = ScreenUI::root().Get()) {
        if (top->GetTransform() != rectTransform)
            rectTransform->SetParent(top->GetTransform(), true);
    }
    state.currentDrag = this;
}

void DragUI::OnDrag(engine::PointerEventData& eventData) {
    if (!rectTransform) return;
    if (onDrag) onDrag();
    if (!IsAlive()) return;
    // Pointer pixels and root world units are the same units.
    rectTransform->SetPosition({eventData.position.x + relativeDragPoint.x,
                                eventData.position.y + relativeDragPoint.y, 0.f});
}

void DragUI::OnEndDrag(engine::PointerEventData& /*eventData*/) {
    // An element its owner destroyed during the drag (in a drop handler)
    // stays where it is: there is nothing left to put back.
    if (!rectTransform || !IsAlive() || IsDestroyPending() || GetGameObject()->IsDestroyPending()) {
        if (state.currentDrag.Get() == this) state.currentDrag.Reset();
        return;
    }
    if (engine::RectTransform* parent = originalParent.Get()) {
        rectTransform->SetParent(parent, true);
        GetGameObject()->SetSiblingIndex(static_cast<std::size_t>(originalIndex));
        rectTransform->SetLocalPosition(originalLocalPosition);
    }
    if (onDragEnd) onDragEnd();
    if (state.currentDrag.Get() == this) state.currentDrag.Reset();
}

}  // namespace vorn
