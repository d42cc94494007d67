/*
 * Turns the stored anchored state into a rectangle, a local position and world matrices on demand.
 * Setters store a value and push dirty flags down through the children; getters climb to the
 * parent, recompute what is stale and clear the flag. layoutDirty_ covers the rectangle and local
 * position, worldDirty_ the world matrix and rotation, inverseDirty_ the inverse. The layout is
 * refreshed before the matrix, which is built from the local position.
 */
#include "engine/scene/RectTransform.h"

#include <cmath>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

bool RectTransform::IsOfTypeName(std::string_view typeName) const {
    return typeName == kTypeName || typeName == "Transform" || Component::IsOfTypeName(typeName);
}

// ---- Tree

RectTransform* RectTransform::GetParent() const {
    GameObject* parent = GetGameObject() ? GetGameObject()->GetParent() : nullptr;
    return parent ? parent->GetTransform() : nullptr;
}

void RectTransform::SetParent(RectTransform* parent, bool worldPositionStays) {
    GetGameObject()->SetParent(parent ? parent->GetGameObject() : nullptr, worldPositionStays);
}

std::size_t RectTransform::GetChildCount() const {
    return GetGameObject()->GetChildCount();
}

RectTransform* RectTransform::GetChild(std::size_t index) const {
    GameObject* child = GetGameObject()->GetChild(index);
    return child ? child->GetTransform() : nullptr;
}

// ---- Dirty flags

void RectTransform::MarkWorldDirty() {
    // A clean matrix needs a clean parent, so a dirty one has dirty children already.
    if (worldDirty_) return;
    worldDirty_ = true;
    inverseDirty_ = true;
    for (const auto& child : GetGameObject()->children_) child->transform_->MarkWorldDirty();
}

void RectTransform::OwnRectChanged() {
    layoutDirty_ = true;
    MarkWorldDirty();
    // The children need a pass of their own: MarkWorldDirty stops at a transform that is already
    // dirty, yet GetRect may have left the layouts below it clean.
    for (const auto& child : GetGameObject()->children_) child->transform_->ParentRectChanged();
}

void RectTransform::ParentRectChanged() {
    layoutDirty_ = true;
    MarkWorldDirty();
    // With anchors apart on an axis the size follows the parent's, and so do
    // the children's rectangles; with anchors together only the position moves.
    if (anchorMin_ != anchorMax_) {
        for (const auto& child : GetGameObject()->children_) child->transform_->ParentRectChanged();
    }
}

void RectTransform::ParentChanged() {
    OwnRectChanged();
}

// Brings the parent's rectangle up to date first, then measures against it. Example: the parent is
// 200 x 100 with a central pivot, so its minimum is (-100, -50). Anchors (0, 0) to (1, 0), pivot
// (0.5, 0) and size delta (-20, 30) give a size of 180 x 30, a rectangle starting at (-90, 0) and
// a reference point of (0, -50). An anchored position of (0, 10) then puts the pivot at (0, -40).
void RectTransform::UpdateLayout() const {
    if (!layoutDirty_) return;
    RectTransform* parent = GetParent();
    Rect parentRect = parent ? parent->GetRect() : Rect{};
    Vector2 parentSize = parentRect.GetSize();
    Vector2 span = anchorMax_ - anchorMin_;
    Vector2 size = Vector2::Scale(parentSize, span) + sizeDelta_;
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    Vector2 reference =
        parentRect.GetMin() + Vector2::Scale(parentSize, anchorMin_ + Vector2::Scale(span, pivot_));
    localPosition_ = Vector3(reference + anchoredPosition_, depth_);
    layoutDirty_ = false;
}

// ---- Anchored layout

void RectTransform::SetAnchorMin(Vector2 value) {
    if (anchorMin_ == value) return;
    anchorMin_ = value;
    OwnRectChanged();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    if (anchorMax_ == value) return;
    anchorMax_ = value;
    OwnRectChanged();
}

void RectTransform::SetPivot(Vector2 value) {
    if (pivot_ == value) return;
    pivot_ = value;
    OwnRectChanged();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    if (anchoredPosition_ == value) return;
    anchoredPosition_ = value;
    // The rectangle keeps its size and its place around the pivot, so the children's layouts stay
    // valid and only their world matrices go stale.
    layoutDirty_ = true;
    MarkWorldDirty();
}

void RectTransform::SetAnchoredPosition3D(Vector3 value) {
    if (anchoredPosition_ == value.XY() && depth_ == value.z) return;
    anchoredPosition_ = value.XY();
    depth_ = value.z;
    layoutDirty_ = true;
    MarkWorldDirty();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    if (sizeDelta_ == value) return;
    sizeDelta_ = value;
    OwnRectChanged();
}

Vector2 RectTransform::GetOffsetMin() const {
    // On one axis, position 10, size delta 100 and pivot 0.5 give a minimum offset of -40 and a
    // maximum offset of 60.
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::GetOffsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 value) {
    // Move the lower-left corner only: the upper-right one stays put.
    Vector2 shift = value - GetOffsetMin();
    // The shift is measured before the size changes, because GetOffsetMin depends on it. Moving
    // the minimum from -40 to -30 with position 10, size delta 100 and pivot 0.5 gives size delta
    // 90 and position 15, so the maximum stays at 60.
    SetSizeDelta(sizeDelta_ - shift);
    SetAnchoredPosition(anchoredPosition_ + Vector2::Scale(shift, Vector2::One() - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 shift = value - GetOffsetMax();
    SetSizeDelta(sizeDelta_ + shift);
    // The pivot share of the growth goes into the position, which holds the lower-left corner
    // still; with pivot 0 the position does not change.
    SetAnchoredPosition(anchoredPosition_ + Vector2::Scale(shift, pivot_));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int a = static_cast<int>(axis);
    RectTransform* parent = GetParent();
    float parentSize = parent ? parent->GetRect().GetSize()[a] : 0.f;
    Vector2 delta = sizeDelta_;
    // Solves the size formula for the delta: a parent of 200, anchors 0.5 apart and a wanted size
    // of 150 give 50. If the anchors are apart, a later change of the parent's size still changes
    // this one.
    delta[a] = size - parentSize * (anchorMax_[a] - anchorMin_[a]);
    SetSizeDelta(delta);
}

Rect RectTransform::GetRect() const {
    UpdateLayout();
    return rect_;
}

void RectTransform::SetRootRect(Vector2 size, float scale) {
    if (GetParent()) {
        Log::Error("RectTransform " + GetGameObject()->GetPath() +
                   ": SetRootRect on an object with a parent, ignored");
        return;
    }
    SetSizeDelta(size);
    SetLocalScale({scale, scale, scale});
    // Scaling works around the pivot, so the pivot must sit at its scaled distance from the
    // corner. For 800 x 600, pivot (0.5, 0.5) and scale 0.01 it goes to (4, 3), and an unrotated
    // rectangle then starts at the origin.
    SetAnchoredPosition(Vector2::Scale(pivot_, size) * scale);
}

// ---- Local pose

Vector3 RectTransform::GetLocalPosition() const {
    UpdateLayout();
    return localPosition_;
}

void RectTransform::SetLocalPosition(Vector3 value) {
    UpdateLayout();
    // Local position minus anchored position leaves the anchor reference point. The layout must be
    // fresh, or an old local position would be paired with a newer anchored one. With local 30 and
    // anchored 10 the reference is 20, so moving to 50 stores 30.
    Vector2 reference = localPosition_.XY() - anchoredPosition_;
    SetAnchoredPosition3D(Vector3(value.XY() - reference, value.z));
}

void RectTransform::SetLocalRotation(const Quaternion& value) {
    if (localRotation_ == value) return;
    localRotation_ = value;
    // Rotation and scale act around the pivot and leave the rectangle alone, so no layout is
    // marked.
    MarkWorldDirty();
}

void RectTransform::SetLocalScale(Vector3 value) {
    if (localScale_ == value) return;
    localScale_ = value;
    MarkWorldDirty();
}

// ---- World

const Matrix4x4& RectTransform::GetLocalToWorldMatrix() const {
    if (worldDirty_) {
        UpdateLayout();
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        if (RectTransform* parent = GetParent()) {
            // The parent refreshes itself first, up to the top. This keeps the rule MarkWorldDirty
            // relies on: a clean matrix has only clean ones above it.
            world_ = parent->GetLocalToWorldMatrix() * local;
            worldRotation_ = parent->GetRotation() * localRotation_;
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        worldDirty_ = false;
        inverseDirty_ = true;
    }
    return world_;
}

const Matrix4x4& RectTransform::GetWorldToLocalMatrix() const {
    // This must come before the test, since rebuilding the world matrix marks the inverse stale.
    const Matrix4x4& world = GetLocalToWorldMatrix();
    if (inverseDirty_) {
        worldInverse_ = world.Inverse();
        inverseDirty_ = false;
    }
    return worldInverse_;
}

Vector3 RectTransform::GetPosition() const {
    return GetLocalToWorldMatrix().GetTranslation();
}

void RectTransform::SetPosition(Vector3 value) {
    RectTransform* parent = GetParent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(value) : value);
}

Quaternion RectTransform::GetRotation() const {
    // Called for its side effect: it refreshes worldRotation_ along with the matrix.
    GetLocalToWorldMatrix();
    return worldRotation_;
}

void RectTransform::SetRotation(const Quaternion& value) {
    RectTransform* parent = GetParent();
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // wanted value. Normalizing keeps rounding errors from building up.
    SetLocalRotation(parent ? (parent->GetRotation().Inverse() * value).Normalized() : value);
}

Vector3 RectTransform::GetLossyScale() const {
    Matrix4x4 scaleOnly = Matrix4x4::Rotate(GetRotation().Inverse()) * GetLocalToWorldMatrix();
    return {scaleOnly.m[0][0], scaleOnly.m[1][1], scaleOnly.m[2][2]};
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = GetRect();
    return {Vector3{r.x, r.y, 0.f}, Vector3{r.x, r.y + r.height, 0.f},
            Vector3{r.x + r.width, r.y + r.height, 0.f}, Vector3{r.x + r.width, r.y, 0.f}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners;
    GetWorldCorners(corners);
    return corners;
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    corners = GetLocalCorners();
    const Matrix4x4& world = GetLocalToWorldMatrix();
    for (Vector3& c : corners) c = world.MultiplyPoint(c);
}

Vector3 RectTransform::TransformPoint(Vector3 local) const {
    return GetLocalToWorldMatrix().MultiplyPoint(local);
}

Vector3 RectTransform::InverseTransformPoint(Vector3 world) const {
    return GetWorldToLocalMatrix().MultiplyPoint(world);
}

}  // namespace engine
