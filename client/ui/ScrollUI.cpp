/*
 * Scrolls a content rectangle along one axis by finger and lets it coast after release. EnableUI
 * finds or builds the content, UpdateUI measures how far it can move, and SetScroll clamps to that
 * range, so values stay at 0 until a measurement has been made. A press claims the axis slot
 * shared by all views, LateUpdate follows the pointer and later coasts, and the release frees the
 * slot. Both pointer events are passed on to the enclosing scroll view, so one finger can drive a
 * horizontal strip and the vertical list around it.
 */
#include "client/ui/ScrollUI.h"

#include <algorithm>
#include <cmath>

#include "client/ui/DragUI.h"
#include "client/ui/ScreenUI.h"
#include "engine/assets/SceneCheck.h"
#include "engine/assets/SceneFields.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEventData.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct ScrollUIState {
    engine::WeakRef<ScrollUI> currentVerticalScroll;
    engine::WeakRef<ScrollUI> currentHorizontalScroll;
};
ScrollUIState state;

}  // namespace

// ----- State ---------------------------------------------------------------

const engine::WeakRef<ScrollUI>& ScrollUI::currentVerticalScroll() {
    return state.currentVerticalScroll;
}
const engine::WeakRef<ScrollUI>& ScrollUI::currentHorizontalScroll() {
    return state.currentHorizontalScroll;
}

ScrollUI::~ScrollUI() = default;

void ScrollUI::Reset() {
    state.currentVerticalScroll = nullptr;
    state.currentHorizontalScroll = nullptr;
}

std::string ScrollUI::ToString() const {
    const engine::GameObject* object = GetGameObject();
    const engine::GameObject* parent = object ? object->GetParent() : nullptr;
    return "ScrollUI::" + (parent ? parent->GetName() : std::string()) + "/" +
           (object ? object->GetName() : std::string());
}

bool ScrollUI::IsDragInProgress() {
    return DragUI::currentDrag().Get() != nullptr;
}

engine::WeakRef<ScrollUI>& ScrollUI::AxisSlot() const {
    return direction == Direction::Horizontal ? state.currentHorizontalScroll
                                              : state.currentVerticalScroll;
}

void ScrollUI::EnableUI() {
    BaseUI::EnableUI();
    canUpdate = true;
    engine::GameObject* object = GetGameObject();
    // Content built by an earlier enable is by now the first child, so it is found here and not
    // created twice.
    if (object->GetChildCount() > 0) {
        rectContent = object->GetChild(0)->GetTransform();
    } else if (!rectContent) {
        rectContent = CreateContent();
    }
    engine::RectTransform* content = rectContent.Get();
    elementUI = content ? content->GetGameObject()->GetComponent<BaseUI>() : nullptr;
    // The search starts at the parent object so that the view cannot find itself.
    if (object->GetParent()) parentScroll = object->GetParent()->GetComponentInParent<ScrollUI>();
    onScroll = false;
    if (ScreenUI* screen = parentScreen.Get()) {
        // The screen keeps this callback in its list, so it holds a weak reference and does
        // nothing once the view is destroyed.
        engine::WeakRef<ScrollUI> self = this;
        screen->RegisterScroll(this, [self](float value) {
            if (ScrollUI* view = self.Get()) view->SetScroll(value);
        });
    }
}

engine::RectTransform* ScrollUI::CreateContent() {
    engine::GameObject* child = GetGameObject()->CreateChild("ScrollContent");
    engine::RectTransform* rect = child->GetTransform();
    // A top left pivot meets the needs of both directions: x at 0 for horizontal, y at 1 for
    // vertical.
    rect->SetPivot({0.f, 1.f});
    rect->SetAnchorMin({0.f, 0.f});
    rect->SetAnchorMax({1.f, 1.f});
    rect->SetLocalScale({1.f, 1.f, 1.f});
    rect->SetOffsetMin({0.f, 0.f});
    rect->SetOffsetMax({0.f, 0.f});
    return rect;
}

void ScrollUI::UpdateUI(bool forceReset) {
    if (!rectContent) EnableUI();
    BaseUI::UpdateUI(forceReset);
    engine::RectTransform* viewport = GetTransform();
    const bool horizontal = direction == Direction::Horizontal;
    const engine::Vector2 pivot = viewport->GetPivot();
    // SetScroll writes the position straight from the scroll value with no correction for the
    // pivot, so the viewport's pivot has to lie on the edge where scrolling starts. On a mismatch
    // the earlier measurements and position stay as they were.
    if (horizontal && pivot.x != 0.f) {
        engine::Log::Error("O pivo x deve ser 0!! name:" + GetName());
        return;
    }
    if (!horizontal && pivot.y != 1.f) {
        engine::Log::Error("O pivo y deve ser 1!! name:" + GetName());
        return;
    }
    engine::RectTransform* content = rectContent.Get();
    if (!content) return;
    // Comes before measuring, so that a size the element changes in its own update is included in
    // contentSize.
    if (BaseUI* element = elementUI.Get(); element && WasEnabled()) element->UpdateUI(false);

    engine::Vector2 anchorMin = content->GetAnchorMin();
    engine::Vector2 anchorMax = content->GetAnchorMax();
    engine::Vector2 contentPivot = content->GetPivot();
    // Pins just the scrolling axis to its starting edge, so the content's length there is
    // independent of the viewport's. Anchors and pivot on the other axis are kept.
    if (horizontal) {
        anchorMin.x = anchorMax.x = contentPivot.x = 0.f;
    } else {
        anchorMin.y = anchorMax.y = contentPivot.y = 1.f;
    }
    content->SetAnchorMin(anchorMin);
    content->SetAnchorMax(anchorMax);
    content->SetPivot(contentPivot);

    visibleSize = GetDimention(viewport, direction, 0);
    contentSize = GetDimention(content, direction, 0);
    // Content of 1500 in a viewport of 600 can scroll by 900. Content of 400 gives 0, which holds
    // it at the start.
    scrollTotal = std::max(contentSize - visibleSize, 0.f);
    // Applies the old value to the new range, which pulls the content back if it has become
    // shorter.
    SetScroll(scrollValue);
}

void ScrollUI::SetScroll(float value) {
    // UpdateUI has to run before the clamp below, which would otherwise use a range of 0. It calls
    // SetScroll itself, but by then the content exists and this branch is skipped.
    if (!rectContent) {
        EnableUI();
        UpdateUI(true);
    }
    scrollValue = std::clamp(value, 0.f, scrollTotal);
    if (!canUpdate) return;
    engine::RectTransform* content = rectContent.Get();
    if (!content) return;
    engine::Vector3 position = content->GetLocalPosition();
    // Content moves against the scroll direction: a value of 120 puts x at -120, or y at 120,
    // since y grows upwards.
    if (direction == Direction::Horizontal) {
        position.x = -scrollValue;
    } else {
        position.y = scrollValue;
    }
    content->SetLocalPosition(position);
}

void ScrollUI::OnPointerDown(engine::PointerEventData& eventData) {
    // A view already following a finger ignores further presses and doesn't pass them on.
    if (onScroll) return;
    engine::WeakRef<ScrollUI>& slot = AxisSlot();
    bool took = false;
    if (!slot) {
        slot = this;
        onScroll = true;
        took = true;
    }
    // Called after the claim above, so of two nested views on the same axis the inner one gets the
    // slot. It is also called when this view took nothing, as the parent's axis may be free.
    if (ScrollUI* parent = parentScroll.Get()) parent->OnPointerDown(eventData);
    if (!took) return;
    pointerId = eventData.pointerId;
    scrollStartValue = lastScrollValue = scrollValue;
    scrollStartPos = {eventData.position.x, eventData.position.y, 0.f};
    amountScrolled = 0.f;
    if (onScrollStart) onScrollStart();
}

float ScrollUI::ValueFromPointer() const {
    const engine::Vector2 position = engine::Input::GetPointerPosition(pointerId);
    const float dx = (position.x - scrollStartPos.x) * scaleUI.x;
    const float dy = (position.y - scrollStartPos.y) * scaleUI.y;
    // Moving left or up raises the value. From a start of 100, a horizontal move of -30 at a scale
    // of 2 gives dx = -60 and a value of 160. The result is not clamped.
    return direction == Direction::Horizontal ? scrollStartValue - dx : scrollStartValue + dy;
}

void ScrollUI::LateUpdate() {
    const float dt = engine::Time::GetDeltaTime();
    // A drag and drop takes the finger away from scrolling. Clearing pointerId as well means the
    // later release is no longer treated as this view's own.
    if (IsDragInProgress()) {
        onScroll = false;
        amountScrolled = 0.f;
        scrollSpeed = 0.f;
        pointerId = kNoPointer;
        state.currentVerticalScroll = nullptr;
        state.currentHorizontalScroll = nullptr;
    }
    if (onScroll) {
        const float v = ValueFromPointer();
        SetScroll(v);
        // The speed follows the finger, also past either end.
        if (dt > 0.f) scrollSpeed = (v - lastScrollValue) / dt;
        amountScrolled += std::fabs(v - lastScrollValue);
        lastScrollValue = v;
        return;
    }
    amountScrolled = 0.f;
    lastScrollValue = 0.f;
    // The limit is on the square, so it works for both directions: coasting ends below 10 units
    // per second.
    if (scrollSpeed * scrollSpeed < kMinSpeedSquared) {
        scrollSpeed = 0.f;
        return;
    }
    SetScroll(scrollValue + scrollSpeed * dt);
    // Slows in proportion to frame time: at 600 units per second and dt = 0.02 the view moves 12
    // and the speed drops to 564. The min keeps the factor from going negative, so a frame longer
    // than a third of a second stops the motion and doesn't reverse it.
    scrollSpeed *= 1.f - std::min(1.f, 3.f * dt);
}

void ScrollUI::OnPointerUp(engine::PointerEventData& eventData) {
    const bool ours = eventData.pointerId == pointerId;
    if (ours) {
        engine::WeakRef<ScrollUI>& slot = AxisSlot();
        // The slot may have been cleared by a drag and claimed by another view since, so it is
        // freed only if this view still holds it.
        if (slot.Get() == this) slot = nullptr;
    }
    // Passed on even when the pointer isn't this view's, because the parent compares it with its
    // own pointerId.
    if (ScrollUI* parent = parentScroll.Get()) parent->OnPointerUp(eventData);
    if (!ours || !onScroll) return;
    onScroll = false;
    amountScrolled = 0.f;
    // Covers a flick released before LateUpdate has measured a speed: lastScrollValue is then
    // still the value at the press, and the whole movement counts as one frame's.
    if (scrollSpeed == 0.f) {
        const float dt = engine::Time::GetDeltaTime();
        if (dt > 0.f) scrollSpeed = (ValueFromPointer() - lastScrollValue) / dt;
    }
    pointerId = kNoPointer;
    if (onScrollEnd) onScrollEnd();
}

void ScrollUI::LoadFields(const engine::SceneFields& fields) {
    direction = fields.GetEnum<Direction>(
        "direction", direction,
        {{"Vertical", Direction::Vertical}, {"Horizontal", Direction::Horizontal}});
}

void ScrollUI::AddSceneCheck() {
    engine::SceneCheck::AddRule("scroll view", [](const engine::GameObject& o,
                                                  engine::SceneIssues& out) {
        const auto* view = o.GetComponent<ScrollUI>();
        if (!view) return;
        // None is fine: the view builds its content.
        if (o.GetChildCount() > 1) {
            out.Error(o, "a scroll view needs exactly one content child; the first one scrolls");
        }
        // The same pivot conditions make UpdateUI give up with a logged error at run time; here
        // they are reported from the scene alone.
        const engine::Vector2 pivot = o.GetTransform()->GetPivot();
        if (view->direction == Direction::Horizontal && pivot.x != 0.f) {
            out.Error(o, "a horizontal scroll view needs its pivot x at 0");
        } else if (view->direction == Direction::Vertical && pivot.y != 1.f) {
            out.Error(o, "a vertical scroll view needs its pivot y at 1");
        }
    });
}

}  // namespace vorn
