#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class SceneFields;

// Base of what draws: images, raw images and texts. Holds the tint and the
// touch flag, and a revision number that every change of what is drawn
// bumps, so that a renderer or a measurer redoes its work only when the
// number moved. Setters return early when the value is the same.
class Graphic : public Behaviour {
    VORN_COMPONENT(Graphic, Behaviour)

  public:
    Color GetColor() const { return color_; }
    void SetColor(Color color);
    // Off: touches go through to what is behind.
    bool IsRaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool raycastTarget);
    // Active, enabled, a touch target, and not under a hidden canvas or a
    // canvas group that lets touches through.
    bool IsRaycastable() const;

    // Moves on every change that alters the drawing.
    std::uint64_t GetRevision() const { return revision_; }

    // Fields "color", "raycastTarget".
    void LoadFields(const SceneFields& fields);

  protected:
    Graphic() = default;
    void MarkChanged() { ++revision_; }

  private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
    std::uint64_t revision_ = 0;
};

}  // namespace engine
