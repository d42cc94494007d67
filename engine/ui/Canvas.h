#pragma once

#include "engine/scene/Behaviour.h"

namespace engine {

class SceneFields;

// A drawing layer. Its enabled flag shows or hides everything below it,
// nested canvases too; a hidden canvas takes no touches (CanvasVisibility).
// A canvas at the top of its tree, or one that overrides sorting, draws in
// its own order; others draw as part of the canvas above them.
class Canvas : public Behaviour {
    VORN_COMPONENT(Canvas, Behaviour)

  public:
    Canvas() = default;

    bool IsOverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool overrideSorting) { overrideSorting_ = overrideSorting; }
    int GetSortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int sortingOrder) { sortingOrder_ = sortingOrder; }

    // No canvas above this one.
    bool IsRootCanvas() const;
    // The top canvas of the tree this canvas belongs to (itself when root).
    Canvas* GetRootCanvas() const;
    // The order this canvas draws in: its own when root or overriding, else
    // that of the nearest canvas above that is.
    int GetRenderOrder() const;

    // Fields "overrideSorting", "sortingOrder".
    void LoadFields(const SceneFields& fields);

  private:
    // The nearest canvas strictly above, or null.
    Canvas* GetParentCanvas() const;

    bool overrideSorting_ = false;
    int sortingOrder_ = 0;
};

}  // namespace engine
