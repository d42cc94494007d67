#pragma once

namespace engine {

class GameObject;

// How the canvases and canvas groups at and above an object treat it.
struct CanvasState {
    // False when the object is inactive or a disabled canvas sits at or above it.
    bool visible = true;
    // The product of the alpha of every enabled canvas group at and above it,
    // up to and including a group that ignores its parents.
    float alpha = 1.f;
    // Visible, and no enabled group on the way lets touches through.
    bool receivesRaycasts = true;
    // No enabled group on the way is non-interactable.
    bool interactable = true;
};

// Walks from an object to the top of its tree once and folds in every
// canvas and canvas group on the way. A disabled canvas hides everything
// below it, nested canvases too, and takes no touches.
class CanvasVisibility {
  public:
    static CanvasState Evaluate(const GameObject& object);
    static bool IsVisible(const GameObject& object) { return Evaluate(object).visible; }
    static float GetAlpha(const GameObject& object) { return Evaluate(object).alpha; }
};

}  // namespace engine
