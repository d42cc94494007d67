/*
 * Holds the fade and spin steps that waiting overlays share. Awake finds the layer and the
 * spinner, OpenScreen and CloseScreen set the state, and a derived class's frame update moves
 * timeOpen and passes the result to Show.
 */
#include "client/ui/SpinnerOverlay.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"

namespace vorn {

namespace {

// Searches depth first and returns the first match; the starting object's own name is not tested.
engine::GameObject* FindDescendant(engine::GameObject* object, std::string_view name) {
    for (engine::GameObject* child : object->GetChildren()) {
        if (child->GetName() == name) return child;
        if (engine::GameObject* below = FindDescendant(child, name)) return below;
    }
    return nullptr;
}

}  // namespace

void SpinnerOverlay::Awake() {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (engine::GameObject* found = FindDescendant(GetGameObject(), "spin"))
        spin = found->GetTransform();
}

void SpinnerOverlay::OpenScreen() {
    if (isOpen) return;
    // Cleared before the screen opens, so it does not appear at an old opacity.
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(0.f);
    ScreenUI::OpenScreen();
}

void SpinnerOverlay::CloseScreen() {
    if (!isOpen) return;
    // With a limit of 1, a timeOpen of 5 drops to 1, while 0.4 stays 0.4.
    timeOpen = std::min(timeOpen, MaxFadeTime());
    // Only marked closed: the canvas goes off once the fade-out has ended.
    isOpen = false;
}

void SpinnerOverlay::Show(float opacity, float degrees) {
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(opacity);
    // fmod keeps the sign: -350 plus -20 gives -370, stored as -10.
    angSpin = std::fmod(angSpin + degrees, 360.f);
    if (engine::RectTransform* s = spin.Get()) s->SetLocalEulerAngles({0.f, 0.f, angSpin});
}

}  // namespace vorn
