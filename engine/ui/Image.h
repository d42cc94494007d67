#pragma once

#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

// How an image fills its rectangle with its sprite.
enum class ImageType {
    Simple,  // stretched over the rectangle
    Sliced,  // nine-patch: the sprite's border fixed, edges and centre stretched
    Filled,  // a part of the picture, by fill method and amount (timers, bars)
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// A picture from a sprite, tinted by the graphic's colour.
class Image : public Graphic {
    VORN_COMPONENT(Image, Graphic)

  public:
    Image() = default;

    const std::shared_ptr<const Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    ImageType GetType() const { return type_; }
    void SetType(ImageType type);
    // Keep the sprite's proportions inside the rectangle.
    bool IsPreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserveAspect);
    // Sliced images: whether the centre patch is drawn.
    bool IsFillCenter() const { return fillCenter_; }
    void SetFillCenter(bool fillCenter);

    // Filled images.
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    // 0..1 (clamped).
    float GetFillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool IsFillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise);

    // The sprite's slicing border (zero without a sprite).
    SpriteBorder GetBorder() const { return sprite_ ? sprite_->GetBorder() : SpriteBorder{}; }
    // Whether the image draws as nine patches: sliced, with a bordered sprite.
    bool IsDrawnSliced() const { return type_ == ImageType::Sliced && !GetBorder().IsZero(); }
    // The sprite's size in layout units; zero without a sprite.
    Vector2 GetNaturalSize() const;
    // Sizes the rectangle to the natural size (the anchors closed on their
    // lower-left point so the size is the size delta). Nothing without a sprite.
    void SetNativeSize();

    // Graphic fields, and "sprite", "imageType" (Simple, Sliced, Filled),
    // "preserveAspect", "fillCenter", "fillMethod" (Horizontal, Vertical,
    // Radial360), "fillAmount", "fillClockwise".
    void LoadFields(const SceneFields& fields);

  private:
    std::shared_ptr<const Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.f;
    bool fillClockwise_ = true;
};

}  // namespace engine
