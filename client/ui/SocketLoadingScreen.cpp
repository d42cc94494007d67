#include "client/ui/SocketLoadingScreen.h"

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

engine::WeakRef<SocketLoadingScreen> current;

engine::GameObject* FindDescendant(engine::GameObject* object, std::string_view name) {
    for (engine::GameObject* child : object->GetChildren()) {
        if (child->GetName() == name) return child;
        if (engine::GameObject* below = FindDescendant(child, name)) return below;
    }
    return nullptr;
}

}  // namespace

SocketLoadingScreen* SocketLoadingScreen::instance() {
    return current.Get();
}

void SocketLoadingScreen::Reset() {
    current.Reset();
}

void SocketLoadingScreen::Awake() {
    current = this;
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (engine::GameObject* found = FindDescendant(GetGameObject(), "spin"))
        spin = found->GetTransform();
}

void SocketLoadingScreen::OnDestroy() {
    if (current.Get() == this) current.Reset();
    ScreenUI::OnDestroy();
}

float SocketLoadingScreen::Opacity(float time) {
    return GlobalEasing::EasingFunc_InOutCubic(time, true);
}

void SocketLoadingScreen::OpenScreen() {
    if (isOpen) return;
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(0.f);
    ScreenUI::OpenScreen();
}

void SocketLoadingScreen::CloseScreen() {
    if (!isOpen) return;
    timeOpen = std::min(timeOpen, MAX_FADE_TIME);
    // Only marked closed: the canvas goes off once the fade-out has ended.
    isOpen = false;
}

void SocketLoadingScreen::Update() {
    engine::Canvas* canvas = GetCanvas();
    // Closed and faded out: nothing to do until it opens again.
    if (!isOpen && !(canvas && canvas->IsEnabled())) return;
    // The channel's clock: a time scale set by a match does not slow it.
    const float dt = engine::Time::GetUnscaledDeltaTime();
    if (isOpen) {
        timeOpen += FADE_IN_SPEED * dt;
    } else {
        timeOpen -= FADE_OUT_SPEED * dt;
        if (timeOpen <= 0.f) {
            timeOpen = 0.f;
            ScreenUI::CloseScreen();
        }
    }
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(Opacity(timeOpen));
    // Kept within one turn so that the angle stays exact over a long run.
    angSpin = std::fmod(angSpin + SPIN_SPEED * dt, 360.f);
    if (engine::RectTransform* s = spin.Get()) s->SetLocalEulerAngles({0.f, 0.f, angSpin});
}

}  // namespace vorn
