#pragma once

#include "engine/scene/Behaviour.h"

namespace engine {

class SceneFields;

// Opacity and touch flags for a whole subtree: alphas multiply down the tree,
// and a group that does not block raycasts lets touches through everything
// below it (CanvasVisibility folds them together). A disabled group counts
// for nothing.
class CanvasGroup : public Behaviour {
    VORN_COMPONENT(CanvasGroup, Behaviour)

  public:
    CanvasGroup() = default;

    float GetAlpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool IsInteractable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool IsBlockingRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocksRaycasts) { blocksRaycasts_ = blocksRaycasts; }
    // The groups above this one stop counting for what is below it.
    bool IsIgnoringParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    // Fields "alpha", "interactable", "blocksRaycasts", "ignoreParentGroups".
    void LoadFields(const SceneFields& fields);

  private:
    float alpha_ = 1.f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
