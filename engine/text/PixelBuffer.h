#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// One pixel: 8-bit red, green, blue and alpha, straight (not premultiplied).
struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(const Rgba8&, const Rgba8&) = default;
    static Rgba8 From(const Color& color);
};

// A picture in memory: width x height pixels, rows top to bottom, 4 bytes
// per pixel in the order R, G, B, A with straight alpha (SDL's
// SDL_PIXELFORMAT_RGBA32), ready to upload as a texture or save as PNG.
class PixelBuffer {
  public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height, Rgba8 fill = {});

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetPitch() const { return width_ * 4; }
    const std::uint8_t* GetData() const { return pixels_.data(); }
    std::uint8_t* GetData() { return pixels_.data(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Out-of-range reads give a clear pixel; out-of-range writes are ignored.
    Rgba8 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba8 pixel);
    void Fill(Rgba8 pixel);
    // Sets the pixels of a rectangle (clipped to the buffer).
    void FillRect(int x, int y, int width, int height, Rgba8 pixel);
    // Paints `color` over a pixel where `coverage` (0..1) of it is covered:
    // source-over compositing with straight alpha.
    void Blend(int x, int y, const Color& color, float coverage);

  private:
    std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * width_ + x) * 4;
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
