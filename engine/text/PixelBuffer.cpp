/*
 * Draws into a byte array of straight-alpha pixels, turning float colours into bytes on the way
 * in. Access by coordinate is checked or clipped against the size before an offset is computed,
 * since the offset itself is unchecked. Whole fills go through the rectangle fill, while blending
 * reads the pixel back, mixes in floats and stores the rounded result.
 */
#include "engine/text/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Rounds half up; cheaper than lround in the per-pixel loops.
std::uint8_t ToByte(float value) {
    // Clamping first keeps the cast in range; 0.5 becomes 127.5 + 0.5, stored as 128.
    return static_cast<std::uint8_t>(std::clamp(value, 0.f, 1.f) * 255.f + 0.5f);
}

}  // namespace

Rgba8 Rgba8::From(const Color& color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

PixelBuffer::PixelBuffer(int width, int height, Rgba8 fill)
    : width_(std::max(0, width)), height_(std::max(0, height)) {
    // The cast comes before the multiplications, so they run in size_t and not in int.
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    Fill(fill);
}

Rgba8 PixelBuffer::GetPixel(int x, int y) const {
    if (!Contains(x, y)) return {};
    const std::uint8_t* p = &pixels_[Offset(x, y)];
    return {p[0], p[1], p[2], p[3]};
}

void PixelBuffer::SetPixel(int x, int y, Rgba8 pixel) {
    if (!Contains(x, y)) return;
    std::uint8_t* p = &pixels_[Offset(x, y)];
    p[0] = pixel.r, p[1] = pixel.g, p[2] = pixel.b, p[3] = pixel.a;
}

void PixelBuffer::Fill(Rgba8 pixel) {
    FillRect(0, 0, width_, height_, pixel);
}

void PixelBuffer::FillRect(int x, int y, int width, int height, Rgba8 pixel) {
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    // Clips by corners: x = -2 with width 5 leaves columns 0 to 2. A negative width draws nothing.
    const int x1 = std::min(width_, x + width);
    const int y1 = std::min(height_, y + height);
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint8_t bytes[4] = {pixel.r, pixel.g, pixel.b, pixel.a};
    for (int row = y0; row < y1; ++row) {
        std::uint8_t* p = &pixels_[Offset(x0, row)];
        for (int column = x0; column < x1; ++column, p += 4) std::memcpy(p, bytes, 4);
    }
}

void PixelBuffer::Blend(int x, int y, const Color& color, float coverage) {
    if (!Contains(x, y)) return;
    const float sa = std::clamp(color.a, 0.f, 1.f) * std::clamp(coverage, 0.f, 1.f);
    if (sa <= 0.f) return;
    std::uint8_t* p = &pixels_[Offset(x, y)];
    if (sa >= 1.f || p[3] == 0) {
        // Covers the pixel wholly, or there is nothing under it.
        const Rgba8 source = Rgba8::From({color.r, color.g, color.b, sa});
        p[0] = source.r, p[1] = source.g, p[2] = source.b, p[3] = source.a;
        return;
    }
    const float da = p[3] / 255.f;
    // Both alphas are above 0 here, so the division by oa is defined. Half-opaque red over opaque
    // blue gives oa = 1 and the bytes 128, 0, 128, 255.
    const float oa = sa + da * (1.f - sa);
    const auto channel = [&](float source, std::uint8_t destination) {
        const float value =
            (std::clamp(source, 0.f, 1.f) * sa + destination / 255.f * da * (1.f - sa)) / oa;
        return ToByte(value);
    };
    p[0] = channel(color.r, p[0]);
    p[1] = channel(color.g, p[1]);
    p[2] = channel(color.b, p[2]);
    p[3] = ToByte(oa);
}

}  // namespace engine
