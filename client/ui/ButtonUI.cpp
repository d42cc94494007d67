/*
 * Decides whether a press and release make a tap, runs the click handlers, and redraws the button
 * from its skin. OnPointerDown stores the press time per pointer; OnPointerUp checks it together
 * with the movement, an optional fade test and a lock time shared by all buttons. Either event may
 * also go to the scroll view that EnableUI looked up. UpdateSkin merges the button's own values
 * into a temporary copy of the skin, which then draws into the button.
 */
#include "client/ui/ButtonUI.h"
#include "client/ui/ButtonStyleFields.h"

#include <algorithm>
#include <utility>

#include "client/core/Global.h"
#include "client/ui/DragUI.h"
#include "client/ui/ScrollUI.h"
#include "engine/assets/SceneCheck.h"
#include "engine/assets/SceneFields.h"
#include "engine/input/PointerEventData.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct ButtonUIState {
    double timeToUnlockBts = 0.0;
};
ButtonUIState state;

}  // namespace

// ----- State ---------------------------------------------------------------

double ButtonUI::timeToUnlockBts() {
    return state.timeToUnlockBts;
}
void ButtonUI::SetTimeToUnlockBts(double seconds) {
    state.timeToUnlockBts = seconds;
}

ButtonUI::~ButtonUI() = default;

void ButtonUI::Reset() {
    state.timeToUnlockBts = 0.0;
}

std::string ButtonUI::ToString() const {
    const engine::GameObject* object = GetGameObject();
    const engine::GameObject* parent = object ? object->GetParent() : nullptr;
    return "ButtonUI::" + (parent ? parent->GetName() : std::string()) + "/" +
           (object ? object->GetName() : std::string());
}

void ButtonUI::EnableUI() {
    BaseUI::EnableUI();
    engine::GameObject* object = GetGameObject();
    // The search starts at the parent, so a ScrollUI on the button's own object is not taken.
    if (object && object->GetParent()) {
        parentScroll = object->GetParent()->GetComponentInParent<ScrollUI>();
    }
    UpdateSkin();
}

void ButtonUI::UpdateUI(bool forceReset) {
    BaseUI::UpdateUI(forceReset);
    if (forceReset) {
        engine::GameObject* object = GetGameObject();
        // A reference to an element that is not a direct child would style some other object.
        // Dropping it makes UpdateSkin create a new one here.
        auto notChild = [object](const engine::Component* c) {
            return !c || c->GetGameObject()->GetParent() != object;
        };
        if (notChild(textUI.Get())) textUI = nullptr;
        if (notChild(iconUI.Get())) iconUI = nullptr;
        if (notChild(borderUI.Get())) borderUI = nullptr;
    }
    UpdateSkin();
}

void ButtonUI::UpdateSkin() {
    if (!skin) return;
    ButtonSkinData copy = *skin;
    // Listed properties are replaced even when the button never set them: an empty caption or the
    // default font size of 20 still wins over the skin's value.
    for (const std::string& property : ButtonSkinData::OverridableFor(copy.type)) {
        if (property == "text")
            copy.text = text;
        else if (property == "icon")
            copy.icon = icon;
        else if (property == "mainColor")
            copy.mainColor = mainColor;
        else if (property == "secondColor")
            copy.secondColor = secondColor;
        else if (property == "textColor")
            copy.textColor = textColor;
        else if (property == "fontSize")
            copy.fontSize = fontSize;
        else if (property == "bg")
            copy.bg = bg;
    }
    copy.UpdateSkin(*this);
}

void ButtonUI::SetClick(std::function<void()> action) {
    onClick.Clear();
    onClickHandlers.clear();
    if (action) onClickHandlers.push_back(std::move(action));
}

void ButtonUI::FireClick() {
    onClick.Invoke();
    // A handler may replace the list: run a copy.
    auto handlers = onClickHandlers;
    for (auto& handler : handlers) {
        if (handler) handler();
    }
}

void ButtonUI::OnPointerDown(engine::PointerEventData& eventData) {
    // A new press overwrites the old time for the same pointer id, so entries left after a release
    // do no harm.
    timePress[eventData.pointerId] = engine::Time::GetUnscaledTime();
    ScrollUI* scroll = parentScroll.Get();
    // A drag that starts on a button still scrolls, unless the button drags itself.
    if (scroll && !GetGameObject()->GetComponent<DragUI>()) scroll->OnPointerDown(eventData);
}

void ButtonUI::OnPointerUp(engine::PointerEventData& eventData) {
    // During a scroll drag the release is neither a tap nor passed on from here.
    if (ScrollUI::IsDragInProgress()) return;

    bool valid = false;
    auto pressed = timePress.find(eventData.pointerId);
    if (pressed != timePress.end() &&
        engine::Time::GetUnscaledTime() - pressed->second < kMaxTapSeconds) {
        const float dx = eventData.pressPosition.x - eventData.position.x;
        const float dy = eventData.pressPosition.y - eventData.position.y;
        // The axes are judged separately. At scale 1 a move of (10, 14) gives 196 and is a tap,
        // while 15 on either axis gives 225 and is not.
        valid = std::max(scaleUI.x * dx * dx, scaleUI.y * dy * dy) <= kMaxTapMove;
    }
    // Passed on before the tap is judged, so the scroll view also gets the release of a rejected
    // tap.
    if (ScrollUI* scroll = parentScroll.Get()) scroll->OnPointerUp(eventData);
    if (!valid) return;
    if (checkCanvasGroup && AncestorGroupFading()) return;
    if (engine::Time::GetTime() < state.timeToUnlockBts) return;
    // A tap at 10.0 holds back all buttons until 10.15. It is set before the handlers run, so a
    // handler can set its own unlock time without losing it.
    state.timeToUnlockBts = engine::Time::GetTime() + kUnlockSeconds;
    if (!sound.empty()) Global::Sound(sound);
    FireClick();
}

// Looks at up to 30 ancestors, starting with the parent; a group on the button itself does not
// count. An enabled group at alpha 0.99 is already enough to refuse the tap.
bool ButtonUI::AncestorGroupFading() const {
    const engine::GameObject* object = GetGameObject();
    object = object ? object->GetParent() : nullptr;
    for (int level = 0; object && level < 30; ++level, object = object->GetParent()) {
        const auto* group = object->GetComponent<engine::CanvasGroup>();
        if (group && group->IsEnabled() && group->GetAlpha() < 1.f) return true;
    }
    return false;
}

void ButtonUI::LoadFields(const engine::SceneFields& fields) {
    if (fields.Has("skin")) skin = fields.GetAsset<ButtonSkinData>("skin");
    checkCanvasGroup = fields.GetBool("checkCanvasGroup", checkCanvasGroup);
    sound = fields.GetString("sound", sound);
    LoadButtonStyleFields(fields, *this);
    if (fields.Has("onClick")) fields.BindEvent("onClick", onClick);
}

void ButtonUI::AddSceneCheck() {
    engine::SceneCheck::AddRule(
        "button look", [](const engine::GameObject& o, engine::SceneIssues& out) {
            const auto* button = o.GetComponent<ButtonUI>();
            if (!button || button->skin || o.GetComponent<engine::Image>()) return;
            out.Warning(o, "a button without a skin nor an image shows nothing and takes no touch");
        });
}

}  // namespace vorn
