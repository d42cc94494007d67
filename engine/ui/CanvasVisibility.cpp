/*
 * Works out how an object is shown and touched by climbing from it to the root, combining canvases
 * and groups on the way. Nothing is cached, so each call repeats the climb.
 */
#include "engine/ui/CanvasVisibility.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

CanvasState CanvasVisibility::Evaluate(const GameObject& object) {
    CanvasState state;
    state.visible = object.IsActiveInHierarchy();
    bool groupsCount = true;
    for (const GameObject* o = &object; o; o = o->GetParent()) {
        for (const Canvas* canvas : o->GetComponents<Canvas>()) {
            if (!canvas->IsEnabled()) state.visible = false;
        }
        // Comes after the canvas check, since a disabled canvas higher up still hides the object.
        if (!groupsCount) continue;
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (!group->IsEnabled()) continue;
            // Two nested groups at 0.5 give 0.25.
            state.alpha *= group->GetAlpha();
            if (!group->IsBlockingRaycasts()) state.receivesRaycasts = false;
            if (!group->IsInteractable()) state.interactable = false;
            // Takes effect from the next object up; other groups on this one still count.
            if (group->IsIgnoringParentGroups()) groupsCount = false;
        }
    }
    if (!state.visible) state.receivesRaycasts = false;
    return state;
}

}  // namespace engine
