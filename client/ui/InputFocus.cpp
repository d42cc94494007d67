#include "client/ui/InputFocus.h"

#include <algorithm>

#include "client/ui/ScreenUI.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/InputField.h"

namespace vorn {

namespace {

// How far up the tree the screen to move is looked for.
constexpr int kMaxScreenDepth = 30;

float WorldHeight(const engine::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    return corners[1].y - corners[0].y;
}

}  // namespace

engine::WeakRef<InputFocus> InputFocus::currentFocus;
engine::WeakRef<ScreenUI> InputFocus::currentScreenFocus;
engine::Vector3 InputFocus::originalScreenPos;

void InputFocus::Reset() {
    currentFocus.Reset();
    currentScreenFocus.Reset();
    originalScreenPos = {};
}

void InputFocus::Awake() {
    input = GetComponent<engine::InputField>();
}

void InputFocus::OnDisable() {
    if (currentFocus.Get() == this) ClearFocus();
}

bool InputFocus::InputFocused() const {
    const engine::InputField* field = input.Get();
    return field && field->IsFocused();
}

void InputFocus::Update() {
    if (!engine::ScreenKeyboard::IsVisible()) {
        ClearFocus();
        return;
    }
    InputFocus* current = currentFocus.Get();
    if (!current) {
        if (InputFocused()) SetFocus();
    } else if (current == this) {
        if (!InputFocused()) ClearFocus();
    } else if (InputFocused()) {
        SetFocus();
    } else if (!current->InputFocused()) {
        ClearFocus();
    }
}

float InputFocus::ScreenHeight() const {
    if (ScreenUI* top = ScreenUI::root.Get()) {
        if (engine::RectTransform* rect = top->GetTransform()) return WorldHeight(*rect);
    }
    const engine::GameObject* object = GetGameObject();
    while (object->GetParent()) object = object->GetParent();
    return WorldHeight(*object->GetTransform());
}

void InputFocus::SetFocus() {
    ClearFocus();
    const float bottom = GetTransform()->GetWorldCorners()[0].y;
    const float shift = std::max(0.f, FOCUS_HEIGHT * ScreenHeight() - bottom);

    // The screen to move is the top-level one: the last screen met before
    // the root.
    ScreenUI* screen = nullptr;
    engine::GameObject* object = GetGameObject();
    for (int level = 0; level < kMaxScreenDepth; ++level) {
        if (auto* found = object->GetComponent<ScreenUI>()) {
            if (found->isRoot || found == ScreenUI::root.Get()) break;
            screen = found;
        }
        engine::GameObject* parent = object->GetParent();
        if (!parent) {
            engine::Log::Error("Problem to find screen");
            return;
        }
        object = parent;
    }
    if (!screen) {
        engine::Log::Error("Problem to find screen");
        return;
    }
    currentFocus = this;
    currentScreenFocus = screen;
    engine::RectTransform* rect = screen->GetTransform();
    originalScreenPos = rect->GetPosition();
    rect->SetPosition({originalScreenPos.x, originalScreenPos.y + shift, originalScreenPos.z});
}

void InputFocus::ClearFocus() {
    if (!currentFocus) {
        // The focused component may be gone while its screen is still up.
        if (!currentScreenFocus) return;
    }
    currentFocus.Reset();
    if (ScreenUI* screen = currentScreenFocus.Get())
        screen->GetTransform()->SetPosition(originalScreenPos);
    currentScreenFocus.Reset();
}

}  // namespace vorn
