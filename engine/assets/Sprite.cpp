/*
 * Builds sprites through one checking factory, so a Sprite that exists has a texture and a
 * positive pixels-per-unit. The accessors in the header rely on this: they dereference the one and
 * divide by the other unchecked.
 */
#include "engine/assets/Sprite.h"

#include "engine/picture/AssetError.h"

namespace engine {

std::shared_ptr<const Sprite> Sprite::Create(std::string name,
                                             std::shared_ptr<const Texture> texture,
                                             SpriteBorder border, float pixelsPerUnit) {
    if (!texture) throw AssetError("sprite \"" + name + "\" has no texture");
    // Negated so that NaN is refused too; `pixelsPerUnit <= 0.f` would let it through.
    if (!(pixelsPerUnit > 0.f)) {
        throw AssetError("sprite \"" + name + "\": pixelsPerUnit must be positive");
    }
    const Vector2 size = texture->GetSize();
    bool negative = border.left < 0 || border.bottom < 0 || border.right < 0 || border.top < 0;
    // Opposite edges may meet but not overlap: on a width of 10, left 6 with right 4 passes and
    // left 6 with right 5 throws.
    if (negative || border.left + border.right > size.x || border.bottom + border.top > size.y) {
        throw AssetError("sprite \"" + name + "\": border does not fit its " +
                         std::to_string(texture->GetWidth()) + " x " +
                         std::to_string(texture->GetHeight()) + " pixels");
    }
    auto sprite = std::shared_ptr<Sprite>(new Sprite());
    sprite->name_ = std::move(name);
    sprite->texture_ = std::move(texture);
    sprite->border_ = border;
    sprite->pixelsPerUnit_ = pixelsPerUnit;
    return sprite;
}

}  // namespace engine
