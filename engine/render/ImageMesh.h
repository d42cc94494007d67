#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Mesh.h"

namespace engine {

class Image;
class RawImage;

// The border of a sliced picture: fixed edges in local units and the
// texture coordinates where they end.
struct SliceBorder {
    float left = 0.f;
    float bottom = 0.f;
    float right = 0.f;
    float top = 0.f;
};

// The triangles an image draws in its local rectangle: simple (stretched,
// or fitted keeping its proportions), sliced (nine patches whose corners
// keep their size) and filled (a part of the picture, for bars and timers).
class ImageMesh {
  public:
    // What `image` draws in its rectangle, as its settings say.
    static void Build(const Image& image, Mesh& out);
    // What a raw image draws: its uvRect over its rectangle.
    static void Build(const RawImage& image, Mesh& out);

    // The picture over `rect`. With `aspect` > 0 (width / height) it keeps
    // that proportion inside `rect`, placed by `pivot` along the spare axis.
    static void BuildSimple(const Rect& rect, Mesh& out, float aspect = 0.f,
                            Vector2 pivot = Vector2::Half());
    // Nine patches. `border` is in local units, `uvBorder` the same edges in
    // texture coordinates (0..1). When the rectangle is narrower (or lower)
    // than its two borders, both are shrunk in proportion, as the corners
    // would otherwise overlap.
    static void BuildSliced(const Rect& rect, SliceBorder border, SliceBorder uvBorder,
                            bool fillCenter, Mesh& out);
    // Horizontal: from the left edge; vertical: from the bottom; radial: a
    // sector from the top centre, clockwise or not. `amount` is 0..1.
    enum class Fill { Horizontal, Vertical, Radial360 };
    static void BuildFilled(const Rect& rect, Fill method, float amount, bool clockwise, Mesh& out);
};

}  // namespace engine
