#pragma once

#include <memory>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/picture/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A texture drawn as it is (downloaded pictures: avatars, quiz covers),
// through a rectangle of its normalised coordinates.
class RawImage : public Graphic {
    VORN_COMPONENT(RawImage, Graphic)

  public:
    RawImage() = default;

    const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<const Texture> texture);
    // The part of the texture shown, in 0..1 texture coordinates (0, 0, 1, 1: all of it).
    Rect GetUvRect() const { return uvRect_; }
    void SetUvRect(Rect uvRect);

    // The shown part's size in pixels; zero without a texture.
    Vector2 GetNaturalSize() const;
    // Sizes the rectangle to the natural size, like Image::SetNativeSize().
    void SetNativeSize();

    // Graphic fields, and "texture" (a sprite file's picture, "set/name"), "uvRect".
    void LoadFields(const SceneFields& fields);

  private:
    std::shared_ptr<const Texture> texture_;
    Rect uvRect_{0.f, 0.f, 1.f, 1.f};
};

}  // namespace engine
