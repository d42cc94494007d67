/*
 * Keeps a group's alpha within 0 to 1 and reads its settings from scene data, where a missing
 * field leaves the current value.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/assets/SceneFields.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) {
    // NaN (a broken tween) reads as transparent.
    alpha_ = alpha >= 0.f ? std::min(alpha, 1.f) : 0.f;
}

void CanvasGroup::LoadFields(const SceneFields& fields) {
    // Goes through the setter so that loaded values are clamped too.
    SetAlpha(fields.GetFloat("alpha", alpha_));
    interactable_ = fields.GetBool("interactable", interactable_);
    blocksRaycasts_ = fields.GetBool("blocksRaycasts", blocksRaycasts_);
    ignoreParentGroups_ = fields.GetBool("ignoreParentGroups", ignoreParentGroups_);
}

}  // namespace engine
