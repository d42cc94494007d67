/*
 * Raises the top-level screen around a focused text input while the on-screen keyboard shows, and
 * lowers it afterwards. The components share one state, so one screen at most is recorded as
 * moved. Each Update compares its own input's focus with that state and calls SetFocus or
 * ClearFocus.
 */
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

// The state behind the accessors of the same names.
struct InputFocusState {
    engine::WeakRef<InputFocus> currentFocus;
    engine::WeakRef<ScreenUI> currentScreenFocus;
    engine::Vector3 originalScreenPos;
};
InputFocusState state;

}  // namespace

// ----- State ---------------------------------------------------------------

const engine::WeakRef<InputFocus>& InputFocus::currentFocus() {
    return state.currentFocus;
}
const engine::WeakRef<ScreenUI>& InputFocus::currentScreenFocus() {
    return state.currentScreenFocus;
}
const engine::Vector3& InputFocus::originalScreenPos() {
    return state.originalScreenPos;
}

void InputFocus::Reset() {
    state.currentFocus.Reset();
    state.currentScreenFocus.Reset();
    state.originalScreenPos = {};
}

void InputFocus::Awake() {
    input = GetComponent<engine::InputField>();
}

void InputFocus::OnDisable() {
    // Only the holder may clear: another input being switched off must not lower the screen in
    // use.
    if (state.currentFocus.Get() == this) ClearFocus();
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
    InputFocus* current = state.currentFocus.Get();
    if (!current) {
        if (InputFocused()) SetFocus();
    } else if (current == this) {
        if (!InputFocused()) ClearFocus();
    } else if (InputFocused()) {
        // The focus went straight from another input to this one; SetFocus lowers the old screen
        // before raising this one.
        SetFocus();
    } else if (!current->InputFocused()) {
        // Neither the holder nor this input has the focus. If a third input has it, that one's own
        // Update raises its screen again.
        ClearFocus();
    }
}

float InputFocus::ScreenHeight() const {
    if (ScreenUI* top = ScreenUI::root().Get()) {
        if (engine::RectTransform* rect = top->GetTransform()) return WorldHeight(*rect);
    }
    const engine::GameObject* object = GetGameObject();
    while (object->GetParent()) object = object->GetParent();
    return WorldHeight(*object->GetTransform());
}

void InputFocus::SetFocus() {
    // Must come first: the bottom edge and the saved position below have to be those of the
    // unraised screen.
    ClearFocus();
    const float bottom = GetTransform()->GetWorldCorners()[0].y;
    // With a height of 1000 and a bottom edge at 200, the shift is 600 - 200 = 400. An edge at 700
    // would give -100, which is held at 0, so a screen is never pushed down.
    const float shift = std::max(0.f, FOCUS_HEIGHT * ScreenHeight() - bottom);

    // The screen to move is the top-level one: the last screen met before
    // the root.
    ScreenUI* screen = nullptr;
    engine::GameObject* object = GetGameObject();
    for (int level = 0; level < kMaxScreenDepth; ++level) {
        if (auto* found = object->GetComponent<ScreenUI>()) {
            // Stops before taking the root, since moving it would carry its other children along.
            // Nested screens met earlier are replaced by outer ones.
            if (found->isRoot || found == ScreenUI::root().Get()) break;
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
    state.currentFocus = this;
    state.currentScreenFocus = screen;
    engine::RectTransform* rect = screen->GetTransform();
    state.originalScreenPos = rect->GetPosition();
    rect->SetPosition(
        {state.originalScreenPos.x, state.originalScreenPos.y + shift, state.originalScreenPos.z});
}

void InputFocus::ClearFocus() {
    if (!state.currentFocus) {
        // The focused component may be gone while its screen is still up.
        if (!state.currentScreenFocus) return;
    }
    state.currentFocus.Reset();
    // The screen may have been destroyed meanwhile; then only the references are dropped.
    if (ScreenUI* screen = state.currentScreenFocus.Get())
        screen->GetTransform()->SetPosition(state.originalScreenPos);
    state.currentScreenFocus.Reset();
}

}  // namespace vorn
