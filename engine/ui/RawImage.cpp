/*
 * Holds a texture and the part of it to show, marking the graphic changed only when a setter
 * brings a different value.
 */
#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/assets/SceneFields.h"
#include "engine/scene/RectTransform.h"

namespace engine {

void RawImage::SetTexture(std::shared_ptr<const Texture> texture) {
    if (texture == texture_) return;
    texture_ = std::move(texture);
    MarkChanged();
}

void RawImage::SetUvRect(Rect uvRect) {
    if (uvRect == uvRect_) return;
    uvRect_ = uvRect;
    MarkChanged();
}

Vector2 RawImage::GetNaturalSize() const {
    if (!texture_) return Vector2::Zero();
    // The absolute value keeps the size positive for a negative extent: 256 pixels at width -0.5
    // give 128.
    return {texture_->GetSize().x * std::fabs(uvRect_.width),
            texture_->GetSize().y * std::fabs(uvRect_.height)};
}

void RawImage::SetNativeSize() {
    RectTransform* rect = GetTransform();
    if (!texture_ || !rect) return;
    // With the anchors together, the size delta is the whole size.
    rect->SetAnchorMax(rect->GetAnchorMin());
    rect->SetSizeDelta(GetNaturalSize());
}

void RawImage::LoadFields(const SceneFields& fields) {
    Graphic::LoadFields(fields);
    if (fields.Has("texture")) SetTexture(fields.GetTexture("texture"));
    SetUvRect(fields.GetRect("uvRect", uvRect_));
}

}  // namespace engine
