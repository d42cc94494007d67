#pragma once

#include <array>
#include <cstddef>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// The rectangle transform every game object carries.
//
// Its stored state is anchored: anchors (min, max) and a pivot in the
// parent's normalised rectangle, the anchored position (the pivot's offset
// from the anchor reference point) with a depth, the size delta (the size
// beyond what the anchors span), a local rotation and a local scale.
// Everything else is derived, cached and recomputed only when something it
// depends on changed:
// - the rectangle: size = parent size * (anchorMax - anchorMin) + sizeDelta,
//   placed so that the pivot is the origin of the object's local space;
// - the local position: the pivot in the parent's local space, where the
//   parent's pivot is the origin;
// - the world matrix (parent world * translation * rotation * scale), world
//   position, rotation, lossy scale and corners.
// An object at the top of a scene measures against an empty parent rectangle
// at the origin, so its size is its size delta; SetRootRect() makes it the
// screen.
class RectTransform final : public Component {
  public:
    static constexpr std::string_view kTypeName = "RectTransform";
    std::string_view GetTypeName() const override { return kTypeName; }
    // Answers to "RectTransform", "Transform" and "Component".
    bool IsOfTypeName(std::string_view typeName) const override;

    enum class Axis { Horizontal = 0, Vertical = 1 };

    // ---- Tree (the game object's)
    RectTransform* GetParent() const;
    void SetParent(RectTransform* parent, bool worldPositionStays = true);
    std::size_t GetChildCount() const;
    RectTransform* GetChild(std::size_t index) const;

    // ---- Anchored layout
    Vector2 GetAnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 value);
    Vector2 GetAnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 value);
    Vector2 GetPivot() const { return pivot_; }
    void SetPivot(Vector2 value);
    Vector2 GetAnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 value);
    Vector3 GetAnchoredPosition3D() const { return Vector3(anchoredPosition_, depth_); }
    void SetAnchoredPosition3D(Vector3 value);
    Vector2 GetSizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 value);
    // The lower-left corner's offset from the lower-left anchor.
    Vector2 GetOffsetMin() const;
    void SetOffsetMin(Vector2 value);
    // The upper-right corner's offset from the upper-right anchor.
    Vector2 GetOffsetMax() const;
    void SetOffsetMax(Vector2 value);
    // Sets the size delta so that the rectangle measures `size` on the axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // In local space: x and y are the lower-left corner relative to the pivot.
    Rect GetRect() const;
    // Makes a top-level rectangle the screen: `size` in layout units, drawn
    // at `scale` world units per layout unit, its lower-left corner at the
    // world origin. Logged and ignored below a parent.
    void SetRootRect(Vector2 size, float scale);

    // ---- Local pose
    Vector3 GetLocalPosition() const;
    // Moves the anchored position so that the pivot lands on `value`.
    void SetLocalPosition(Vector3 value);
    Quaternion GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& value);
    Vector3 GetLocalEulerAngles() const { return localRotation_.GetEulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 GetLocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 value);

    // ---- World
    const Matrix4x4& GetLocalToWorldMatrix() const;
    const Matrix4x4& GetWorldToLocalMatrix() const;
    // The pivot in world space.
    Vector3 GetPosition() const;
    void SetPosition(Vector3 value);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& value);
    // The world scale with the world rotation taken out (exact unless a
    // parent is scaled unevenly and something below it is rotated).
    Vector3 GetLossyScale() const;
    // Lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

  private:
    friend class GameObject;

    RectTransform() = default;

    // The parent changed: the rectangle is measured against another one.
    void ParentChanged();
    // Own size or pivot changed: the rectangle and everything below moved.
    void OwnRectChanged();
    // The parent's rectangle changed.
    void ParentRectChanged();
    void MarkWorldDirty();
    void UpdateLayout() const;

    Vector2 anchorMin_ = Vector2::Half();
    Vector2 anchorMax_ = Vector2::Half();
    Vector2 pivot_ = Vector2::Half();
    Vector2 anchoredPosition_;
    float depth_ = 0.f;
    Vector2 sizeDelta_ = {100.f, 100.f};
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();

    mutable bool layoutDirty_ = true;
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable Rect rect_;
    mutable Vector3 localPosition_;
    mutable Matrix4x4 world_;
    mutable Matrix4x4 worldInverse_;
    mutable Quaternion worldRotation_;
};

}  // namespace engine
