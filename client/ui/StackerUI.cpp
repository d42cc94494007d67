/*
 * Lays out a stack by walking its children with a cursor that starts at the leading padding and
 * grows by each child's measured length plus spacing. The final cursor becomes the stack's own
 * size on the axis. UpdateUI drives this and recurses into child stacks first, since their size
 * must be settled before the parent measures them. The scene check applies the same pivot rule as
 * the layout, so the two have to change together.
 */
#include "client/ui/StackerUI.h"

#include <algorithm>
#include <exception>

#include "engine/assets/SceneCheck.h"
#include "engine/assets/SceneFields.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace vorn {

StackerUI::~StackerUI() = default;

std::string StackerUI::ToString() const {
    const engine::GameObject* object = GetGameObject();
    const engine::GameObject* parent = object ? object->GetParent() : nullptr;
    return "StackerUI::" + (parent ? parent->GetName() : std::string()) + "/" +
           (object ? object->GetName() : std::string());
}

void StackerUI::UpdateUI(bool forceReset) {
    // Each nested stack catches its own exceptions here, so a failing child stack does not stop
    // its parent's layout.
    try {
        BaseUI::UpdateUI(forceReset);
        // The field is public and can be set past the limit after loading, so it is capped again
        // before use.
        depthMeasure = std::min(depthMeasure, kMaxDepthMeasure);
        Layout();
    } catch (const std::exception& e) {
        // What was placed stays placed.
        engine::Log::Error(ToString() + " UpdateUI ERROR: " + e.what() + "\n" + GetPath());
    }
}

void StackerUI::Layout() {
    engine::RectTransform* rect = GetTransform();
    if (!rect) return;
    const bool horizontal = direction == Direction::Horizontal;
    const engine::Vector2 pivot = rect->GetPivot();
    const float p = horizontal ? pivot.x : pivot.y;
    if (p != 0.f && p != 1.f) {
        engine::Log::Error(
            (horizontal
                 ? "O pivo x deve ser 0 ou 1 indicando a direção que a lista deve expandir!! name:"
                 : "O pivo y deve ser 0 ou 1 indicando a direção que a lista deve expandir!! "
                   "name:") +
            GetName());
        // Leaves before anything is moved, so the children and the size stay as they were.
        return;
    }
    // Pivot 0 gives 1 and pivot 1 gives -1, the sign of the growth direction.
    const float s = 1.f - 2.f * p;

    float cursor = paddingStart;
    for (engine::GameObject* child : GetGameObject()->GetChildren()) {
        // Inactive children and those with a disabled canvas are not moved and take up neither
        // length nor spacing.
        if (!child->IsActiveSelf()) continue;
        const auto* canvas = child->GetComponent<engine::Canvas>();
        if (canvas && !canvas->IsEnabled()) continue;
        if (auto* nested = child->GetComponent<StackerUI>()) nested->UpdateUI(false);

        engine::RectTransform* childRect = child->GetTransform();
        const engine::Vector2 extent = GetMinMaxRelative(childRect, direction, depthMeasure);
        const float below = extent.x;
        const float above = extent.y;
        // The cursor counts distance from the starting edge, so the child's reach on the side
        // facing that edge is added. With padding 10, spacing 5 and two children reaching 20 each
        // way, they land at 30 and 75, or at -30 and -75 with pivot 1.
        const float along = s * (cursor + (s > 0.f ? below : above));

        engine::Vector2 anchorMin = childRect->GetAnchorMin();
        engine::Vector2 anchorMax = childRect->GetAnchorMax();
        engine::Vector3 position = childRect->GetAnchoredPosition3D();
        if (horizontal) {
            // Both anchors go to the starting edge, so positions count from there; the other axis
            // keeps its values.
            anchorMin.x = anchorMax.x = p;
            position.x = along;
        } else {
            anchorMin.y = anchorMax.y = p;
            position.y = along;
        }
        childRect->SetAnchorMin(anchorMin);
        childRect->SetAnchorMax(anchorMax);
        childRect->SetAnchoredPosition3D(position);
        cursor += below + above + spacing;
    }
    // Takes back the spacing added after the last child. In the example above, with an end padding
    // of 10, the cursor goes from 100 to 105, which is 10 + 40 + 5 + 40 + 10.
    cursor += paddingEnd - spacing;

    engine::Vector2 size = rect->GetSizeDelta();
    (horizontal ? size.x : size.y) = cursor;
    rect->SetSizeDelta(size);
}

void StackerUI::LoadFields(const engine::SceneFields& fields) {
    // Each current value is passed as its own fallback.
    direction = fields.GetEnum<Direction>(
        "direction", direction,
        {{"Vertical", Direction::Vertical}, {"Horizontal", Direction::Horizontal}});
    paddingStart = fields.GetFloat("paddingStart", paddingStart);
    paddingEnd = fields.GetFloat("paddingEnd", paddingEnd);
    spacing = fields.GetFloat("spacing", spacing);
    depthMeasure = std::min(fields.GetInt("depthMeasure", depthMeasure), kMaxDepthMeasure);
}

void StackerUI::AddSceneCheck() {
    engine::SceneCheck::AddRule(
        "stack pivot", [](const engine::GameObject& o, engine::SceneIssues& out) {
            const auto* stack = o.GetComponent<StackerUI>();
            if (!stack) return;
            const engine::Vector2 pivot = o.GetTransform()->GetPivot();
            const bool horizontal = stack->direction == Direction::Horizontal;
            const float p = horizontal ? pivot.x : pivot.y;
            if (p != 0.f && p != 1.f) {
                out.Error(o, std::string("a ") + (horizontal ? "horizontal" : "vertical") +
                                 " stack needs its pivot " + (horizontal ? "x" : "y") +
                                 " at 0 or 1 (the side it grows from)");
            }
        });
}

}  // namespace vorn
