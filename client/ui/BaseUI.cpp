/*
 * Ties a UI element to the screen containing it and measures rectangles in the element's own
 * units. Enabling records the rectangle, parent screen and scale, then queues a second refresh for
 * the end of the frame. Measuring gathers world-space extents recursively in GetMinMax, and its
 * two callers convert them with scaleUI. The results are therefore only as current as the last
 * EnableUI or UpdateUI, which recompute that scale.
 */
#include "client/ui/BaseUI.h"

#include <algorithm>
#include <array>
#include <limits>

#include "client/ui/ScreenUI.h"
#include "engine/app/Engine.h"
#include "engine/ui/Canvas.h"

namespace vorn {

namespace {

// How far up the tree an element looks for its screen.
constexpr int kMaxScreenDepth = 30;
// Bounds the walk up the chain of parent screens, which could only loop if
// objects were re-parented into each other after they were enabled.
constexpr int kMaxScreenChain = 256;

}  // namespace

BaseUI::~BaseUI() = default;

std::string BaseUI::ToString() const {
    return std::string(GetTypeName()) + "::" + GetName();
}

void BaseUI::OnEnable() {
    EnableUI();
    // The element may be destroyed before the frame ends; the weak reference then yields null and
    // the refresh is skipped.
    engine::WeakRef<BaseUI> self(this);
    engine::Engine::AtEndOfFrame([self] {
        if (BaseUI* ui = self.Get()) ui->UpdateUI(true);
    });
}

void BaseUI::EnableUI() {
    // Must come before RecomputeScaleUI, which does nothing without a rectangle.
    rectTransform = GetTransform();
    parentScreen = GetDirectScreenParent();
    RecomputeScaleUI();
    // Never cleared again: from here on IsVisible follows the recorded parent screens instead of
    // searching the tree.
    enabledOnce_ = true;
}

void BaseUI::UpdateUI(bool forceReset) {
    if (!rectTransform || forceReset) rectTransform = GetTransform();
    RecomputeScaleUI();
}

void BaseUI::RecomputeScaleUI() {
    if (!rectTransform) return;
    // At a world scale of 0.5 the factor is 2, so 100 world units measure 200 layout units.
    const engine::Vector3 scale = rectTransform->GetLossyScale();
    // An axis scaled to nothing (an element shrunk to 0 by an animation)
    // keeps its last value rather than turning every measure into inf/NaN.
    if (scale.x != 0.f) scaleUI.x = 1.f / scale.x;
    if (scale.y != 0.f) scaleUI.y = 1.f / scale.y;
}

bool BaseUI::IsVisible() const {
    if (enabledOnce_) {
        int steps = 0;
        // Starts at the parent, so a screen's own isOpen does not affect its answer. No parent
        // screen at all counts as visible.
        for (ScreenUI* screen = parentScreen.Get(); screen && steps < kMaxScreenChain;
             screen = screen->parentScreen.Get(), ++steps) {
            if (!screen->isOpen) return false;
        }
        return true;
    }
    const engine::GameObject* object = GetGameObject() ? GetGameObject()->GetParent() : nullptr;
    for (int level = 0; level < kMaxScreenDepth && object; ++level, object = object->GetParent()) {
        if (!object->GetComponent<ScreenUI>()) continue;
        auto* canvas = object->GetComponent<engine::Canvas>();
        // A screen without a canvas does not hide the element on this path.
        if (canvas && !canvas->IsEnabled()) return false;
    }
    return true;
}

ScreenUI* BaseUI::GetDirectScreenParent() {
    if (!rectTransform) rectTransform = GetTransform();
    const engine::GameObject* object = GetGameObject() ? GetGameObject()->GetParent() : nullptr;
    // A screen more than 30 levels up is not found, and the element then counts as having none.
    for (int level = 0; level < kMaxScreenDepth && object; ++level, object = object->GetParent()) {
        if (auto* screen = object->GetComponent<ScreenUI>()) return screen;
    }
    return nullptr;
}

// ---- Measuring

float BaseUI::AxisScale(Direction direction) const {
    return direction == Direction::Horizontal ? scaleUI.x : scaleUI.y;
}

engine::Vector2 BaseUI::GetMinMax(const engine::RectTransform* rect, engine::Vector2 minmax,
                                  Direction direction, int maxDescend) const {
    if (!rect) return minmax;
    std::array<engine::Vector3, 4> corners{};
    rect->GetWorldCorners(corners);
    // All four corners are folded in because a rotated rectangle can have its extreme at any of
    // them.
    for (const engine::Vector3& corner : corners) {
        const float value = direction == Direction::Horizontal ? corner.x : corner.y;
        minmax.x = std::min(minmax.x, value);
        minmax.y = std::max(minmax.y, value);
    }
    if (maxDescend > 0) {
        for (std::size_t i = 0; i < rect->GetChildCount(); ++i) {
            const engine::RectTransform* child = rect->GetChild(i);
            // An inactive child is left out together with its whole subtree; the starting
            // rectangle itself is measured whether active or not.
            if (child && child->GetGameObject()->IsActiveSelf())
                minmax = GetMinMax(child, minmax, direction, maxDescend - 1);
        }
    }
    return minmax;
}

float BaseUI::GetDimention(const engine::RectTransform* rect, Direction direction,
                           int maxDescend) const {
    if (!rect) return 0.f;
    constexpr float kMax = std::numeric_limits<float>::max();
    // The range starts inverted so that the first corner replaces both ends. Corners from 100 to
    // 300 at a scaleUI of 0.5 give an extent of 100.
    const engine::Vector2 minmax = GetMinMax(rect, {kMax, -kMax}, direction, maxDescend);
    return (minmax.y - minmax.x) * AxisScale(direction);
}

engine::Vector2 BaseUI::GetMinMaxRelative(const engine::RectTransform* rect, Direction direction,
                                          int maxDescend) const {
    if (!rect) return {};
    constexpr float kMax = std::numeric_limits<float>::max();
    const engine::Vector2 minmax = GetMinMax(rect, {kMax, -kMax}, direction, maxDescend);
    const engine::Vector3 pivot = rect->GetPosition();
    const float p = direction == Direction::Horizontal ? pivot.x : pivot.y;
    const float s = AxisScale(direction);
    // With the same corners and the pivot at 150 this gives 25 and 75, which add up to the extent
    // of 100. A part goes negative when the pivot lies outside the measured range.
    return {(p - minmax.x) * s, (minmax.y - p) * s};
}

}  // namespace vorn
