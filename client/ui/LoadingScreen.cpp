#include "client/ui/LoadingScreen.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "client/core/GlobalEasing.h"
#include "engine/loop/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace vorn {

namespace {

engine::GameObject* FindDescendant(engine::GameObject* object, std::string_view name) {
    for (engine::GameObject* child : object->GetChildren()) {
        if (child->GetName() == name) return child;
        if (engine::GameObject* below = FindDescendant(child, name)) return below;
    }
    return nullptr;
}

// The state behind the accessors of the same names.
struct LoadingScreenState {
    engine::WeakRef<LoadingScreen> instance;
};
LoadingScreenState state;

}  // namespace

// ----- State ---------------------------------------------------------------

const engine::WeakRef<LoadingScreen>& LoadingScreen::instance() {
    return state.instance;
}

void LoadingScreen::Reset() {
    state.instance.Reset();
}

void LoadingScreen::Awake() {
    state.instance = this;
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (engine::GameObject* found = FindDescendant(GetGameObject(), "spin"))
        spin = found->GetTransform();
}

float LoadingScreen::Opacity(float time) {
    return GlobalEasing::EasingFunc_InOutCubic(time - HIDDEN_TIME, true);
}

void LoadingScreen::OpenScreen() {
    if (isOpen) return;
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(0.f);
    ScreenUI::OpenScreen();
}

void LoadingScreen::CloseScreen() {
    if (!isOpen) return;
    timeOpen = std::min(timeOpen, MAX_FADE_TIME);
    // Only marked closed: the canvas goes off once the fade-out has ended.
    isOpen = false;
}

void LoadingScreen::Update() {
    const float dt = engine::Time::GetDeltaTime();
    if (isOpen) {
        timeOpen += dt;
    } else if (timeOpen > 0.f) {
        timeOpen -= FADE_OUT_SPEED * dt;
        if (timeOpen <= 0.f) ScreenUI::CloseScreen();
    } else if (engine::Canvas* c = GetCanvas(); c && c->IsEnabled()) {
        timeOpen -= FADE_OUT_SPEED * dt;
        ScreenUI::CloseScreen();
    }
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(Opacity(timeOpen));
    // Kept within one turn so that the angle stays exact over a long run.
    angSpin = std::fmod(angSpin + SPIN_SPEED * dt, 360.f);
    if (engine::RectTransform* s = spin.Get()) s->SetLocalEulerAngles({0.f, 0.f, angSpin});
}

}  // namespace vorn
