/*
 * Turns an image's settings and rectangle into textured triangles. Build() works out the sprite's
 * proportion, then hands over to the filled, sliced or simple builder, each of which appends to
 * the mesh it is given without clearing it. Positions are in the transform's local rectangle, and
 * texture coordinates are worked out beside them, so cutting a picture moves both together while
 * stretching it moves only the positions. Raw images skip these modes and map their own texture
 * rectangle onto one quad.
 */
#include "engine/render/ImageMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace engine {

namespace {

// The part of `rect` a picture of proportion `aspect` takes when fitted in.
Rect Fit(const Rect& rect, float aspect, Vector2 pivot) {
    // The negated tests also catch NaN; an aspect of 0 means no proportion to keep, so the
    // rectangle comes back whole.
    if (!(aspect > 0.f) || !(rect.width > 0.f) || !(rect.height > 0.f)) return rect;
    Rect fitted = rect;
    // Too wide for the picture, so the height rules: 200 x 100 with aspect 1 becomes 100 wide, and
    // a pivot of 0.5 moves it right by 50, half of the spare width.
    if (rect.width / rect.height > aspect) {
        fitted.width = rect.height * aspect;
        fitted.x += (rect.width - fitted.width) * pivot.x;
    } else {
        fitted.height = rect.width / aspect;
        fitted.y += (rect.height - fitted.height) * pivot.y;
    }
    return fitted;
}

// A point of the normalised square (0..1) placed in the rectangle, sampling
// the same point of the picture.
MeshVertex AtNormalised(const Rect& rect, Vector2 n) {
    return {{rect.x + n.x * rect.width, rect.y + n.y * rect.height}, n};
}

// Where the ray from the square's centre at `angle` (radians clockwise from
// straight up) leaves the square.
Vector2 EdgePoint(float angle, bool clockwise) {
    float dx = std::sin(angle);
    const float dy = std::cos(angle);
    if (!clockwise) dx = -dx;
    // Stretches the direction until its larger part is 0.5, which puts the point on the edge: at
    // 45 degrees both parts are about 0.707, giving (1, 1). The larger part is never below that,
    // so nothing is divided by zero.
    const float reach = 0.5f / std::max(std::abs(dx), std::abs(dy));
    return {0.5f + dx * reach, 0.5f + dy * reach};
}

// Builds a fan around the centre. For amount 0.5 the sweep ends at 180 degrees, and the angles 0,
// 45, 135 and 180 make three triangles; without the stops at 45 and 135 the sector would cut
// straight across the corners.
void BuildRadial(const Rect& rect, float amount, bool clockwise, Mesh& out) {
    constexpr float kTurn = 2.f * std::numbers::pi_v<float>;
    const float end = amount * kTurn;
    // Sweep from the top, breaking at the corners it passes (at 45 degrees
    // and every quarter turn after, in the normalised square).
    std::vector<float> angles{0.f};
    for (int corner = 0; corner < 4; ++corner) {
        const float a = (0.125f + 0.25f * corner) * kTurn;
        if (a < end) angles.push_back(a);
    }
    angles.push_back(end);
    const MeshVertex centre = AtNormalised(rect, Vector2::Half());
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        if (!(angles[i + 1] > angles[i])) continue;
        const MeshVertex a = AtNormalised(rect, EdgePoint(angles[i], clockwise));
        const MeshVertex b = AtNormalised(rect, EdgePoint(angles[i + 1], clockwise));
        out.AddTriangle(centre, a, b);
    }
}

}  // namespace

void ImageMesh::BuildSimple(const Rect& rect, Mesh& out, float aspect, Vector2 pivot) {
    const Rect r = Fit(rect, aspect, pivot);
    out.AddQuad(r.GetMin(), r.GetMax(), {0.f, 0.f}, {1.f, 1.f});
}

void ImageMesh::BuildSliced(const Rect& rect, SliceBorder border, SliceBorder uvBorder,
                            bool fillCenter, Mesh& out) {
    // Borders wider than the rectangle shrink in proportion.
    const float horizontal = border.left + border.right;
    if (horizontal > rect.width && horizontal > 0.f) {
        // Borders of 30 and 10 in a width of 20 give ratio 0.5, so 15 and 5. The texture borders
        // are left alone, so a whole corner of the picture is squeezed into the smaller patch.
        const float ratio = rect.width / horizontal;
        border.left *= ratio;
        border.right *= ratio;
    }
    const float vertical = border.bottom + border.top;
    if (vertical > rect.height && vertical > 0.f) {
        const float ratio = rect.height / vertical;
        border.bottom *= ratio;
        border.top *= ratio;
    }
    const float xs[4] = {rect.x, rect.x + border.left, rect.x + rect.width - border.right,
                         rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + border.bottom, rect.y + rect.height - border.top,
                         rect.y + rect.height};
    const float us[4] = {0.f, uvBorder.left, 1.f - uvBorder.right, 1.f};
    const float vs[4] = {0.f, uvBorder.bottom, 1.f - uvBorder.top, 1.f};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !fillCenter) continue;
            out.AddQuad({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                        {us[column + 1], vs[row + 1]});
        }
    }
}

void ImageMesh::BuildFilled(const Rect& rect, Fill method, float amount, bool clockwise,
                            Mesh& out) {
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount <= 0.f) return;
    switch (method) {
        case Fill::Horizontal:
            // The texture is cut by the same amount, so the picture is uncovered rather than
            // squeezed.
            out.AddQuad(rect.GetMin(), {rect.x + rect.width * amount, rect.y + rect.height},
                        {0.f, 0.f}, {amount, 1.f});
            return;
        case Fill::Vertical:
            out.AddQuad(rect.GetMin(), {rect.x + rect.width, rect.y + rect.height * amount},
                        {0.f, 0.f}, {1.f, amount});
            return;
        case Fill::Radial360:
            BuildRadial(rect, amount, clockwise, out);
            return;
    }
}

void ImageMesh::Build(const Image& image, Mesh& out) {
    const RectTransform* transform = image.GetTransform();
    if (!transform) return;
    const Rect rect = transform->GetRect();
    const Sprite* sprite = image.GetSprite().get();
    const Vector2 natural = sprite ? sprite->GetNaturalSize() : Vector2::Zero();
    const float aspect = image.IsPreserveAspect() && natural.y > 0.f ? natural.x / natural.y : 0.f;

    // Tested before slicing, so a filled image is not sliced even if its sprite has a border.
    if (image.GetType() == ImageType::Filled) {
        const Rect fitted = Fit(rect, aspect, transform->GetPivot());
        const Fill method = image.GetFillMethod() == FillMethod::Horizontal ? Fill::Horizontal
                            : image.GetFillMethod() == FillMethod::Vertical ? Fill::Vertical
                                                                            : Fill::Radial360;
        BuildFilled(fitted, method, image.GetFillAmount(), image.IsFillClockwise(), out);
        return;
    }
    if (image.IsDrawnSliced()) {
        // Texture pixels to local units as the natural size counts them.
        const Vector2 pixels = sprite->GetPixelSize();
        const float unitsPerPixel = Sprite::kReferencePixelsPerUnit / sprite->GetPixelsPerUnit();
        const SpriteBorder& b = sprite->GetBorder();
        SliceBorder border{b.left * unitsPerPixel, b.bottom * unitsPerPixel,
                           b.right * unitsPerPixel, b.top * unitsPerPixel};
        // Texture edges are fractions of the sprite's pixel size, whatever its units: 16 of 64
        // pixels gives 0.25.
        SliceBorder uv{b.left / pixels.x, b.bottom / pixels.y, b.right / pixels.x,
                       b.top / pixels.y};
        BuildSliced(rect, border, uv, image.IsFillCenter(), out);
        return;
    }
    BuildSimple(rect, out, aspect, transform->GetPivot());
}

void ImageMesh::Build(const RawImage& image, Mesh& out) {
    const RectTransform* transform = image.GetTransform();
    if (!transform) return;
    const Rect rect = transform->GetRect();
    const Rect uv = image.GetUvRect();
    out.AddQuad(rect.GetMin(), rect.GetMax(), uv.GetMin(), uv.GetMax());
}

}  // namespace engine
