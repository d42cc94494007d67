/*
 * Stores what an image shows and how it is filled, bumping the revision inherited from Graphic
 * when a setting really changes. LoadFields goes through the same setters, so loaded values are
 * clamped and compared like any others. Reloading identical settings therefore does not move the
 * revision.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/assets/SceneFields.h"
#include "engine/scene/RectTransform.h"

namespace engine {

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    // Compares pointers, not contents: another Sprite object with the same picture counts as a
    // change.
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    MarkChanged();
}

void Image::SetType(ImageType type) {
    if (type == type_) return;
    type_ = type;
    MarkChanged();
}

void Image::SetPreserveAspect(bool preserveAspect) {
    if (preserveAspect == preserveAspect_) return;
    preserveAspect_ = preserveAspect;
    MarkChanged();
}

void Image::SetFillCenter(bool fillCenter) {
    if (fillCenter == fillCenter_) return;
    fillCenter_ = fillCenter;
    MarkChanged();
}

void Image::SetFillMethod(FillMethod method) {
    if (method == fillMethod_) return;
    fillMethod_ = method;
    MarkChanged();
}

void Image::SetFillAmount(float amount) {
    // NaN fails the comparison and becomes 0. Clamping comes before the equality test, so 1.5 on a
    // full image is no change.
    amount = amount >= 0.f ? std::min(amount, 1.f) : 0.f;
    if (amount == fillAmount_) return;
    fillAmount_ = amount;
    MarkChanged();
}

void Image::SetFillClockwise(bool clockwise) {
    if (clockwise == fillClockwise_) return;
    fillClockwise_ = clockwise;
    MarkChanged();
}

Vector2 Image::GetNaturalSize() const {
    // Without a sprite the natural size is zero.
    return sprite_ ? sprite_->GetNaturalSize() : Vector2::Zero();
}

void Image::SetNativeSize() {
    RectTransform* rect = GetTransform();
    if (!sprite_ || !rect) return;
    // The anchors are brought together first, so that the size no longer stretches with the parent
    // and the size delta alone sets it. The minimum anchor stays and the maximum moves onto it.
    rect->SetAnchorMax(rect->GetAnchorMin());
    rect->SetSizeDelta(GetNaturalSize());
}

void Image::LoadFields(const SceneFields& fields) {
    // The base class reads the tint and touch flag, which would otherwise be skipped.
    Graphic::LoadFields(fields);
    // Asked for only when the field is present, so scene data without it keeps the current sprite.
    if (fields.Has("sprite")) SetSprite(fields.GetSprite("sprite"));
    // The current type is passed as the fallback.
    SetType(fields.GetEnum("imageType", type_,
                           {{"Simple", ImageType::Simple},
                            {"Sliced", ImageType::Sliced},
                            {"Filled", ImageType::Filled}}));
    SetPreserveAspect(fields.GetBool("preserveAspect", preserveAspect_));
    SetFillCenter(fields.GetBool("fillCenter", fillCenter_));
    SetFillMethod(fields.GetEnum("fillMethod", fillMethod_,
                                 {{"Horizontal", FillMethod::Horizontal},
                                  {"Vertical", FillMethod::Vertical},
                                  {"Radial360", FillMethod::Radial360}}));
    SetFillAmount(fields.GetFloat("fillAmount", fillAmount_));
    SetFillClockwise(fields.GetBool("fillClockwise", fillClockwise_));
}

}  // namespace engine
