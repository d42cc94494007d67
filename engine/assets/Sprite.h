#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/picture/Texture.h"

namespace engine {

// The fixed edges of a sliced (nine-patch) picture, in pixels of the texture.
struct SpriteBorder {
    float left = 0.f;
    float bottom = 0.f;
    float right = 0.f;
    float top = 0.f;

    bool IsZero() const { return left == 0.f && bottom == 0.f && right == 0.f && top == 0.f; }
    friend bool operator==(const SpriteBorder&, const SpriteBorder&) = default;
};

// A picture as images show it: the whole of a texture, its slicing border
// and its pixels per unit. Immutable; shared.
class Sprite {
  public:
    // Layout units per texture pixel are kReferencePixelsPerUnit / pixelsPerUnit.
    static constexpr float kReferencePixelsPerUnit = 100.f;

    // Throws AssetError for a null texture, a non-positive pixels-per-unit,
    // or a border that does not fit the texture.
    static std::shared_ptr<const Sprite> Create(std::string name,
                                                std::shared_ptr<const Texture> texture,
                                                SpriteBorder border = {},
                                                float pixelsPerUnit = kReferencePixelsPerUnit);

    // The reference it was loaded by ("levels/level_0"), or the name given.
    const std::string& GetName() const { return name_; }
    const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
    Vector2 GetPixelSize() const { return texture_->GetSize(); }
    const SpriteBorder& GetBorder() const { return border_; }
    float GetPixelsPerUnit() const { return pixelsPerUnit_; }
    // The size in layout units an image shows it at when set to its native size.
    Vector2 GetNaturalSize() const {
        return GetPixelSize() * (kReferencePixelsPerUnit / pixelsPerUnit_);
    }

  private:
    Sprite() = default;

    std::string name_;
    std::shared_ptr<const Texture> texture_;
    SpriteBorder border_;
    float pixelsPerUnit_ = kReferencePixelsPerUnit;
};

}  // namespace engine
