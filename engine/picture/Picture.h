#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/text/PixelBuffer.h"

namespace engine {

class Texture;

// A picture whose pixels can be read and written: decoded from PNG or JPEG
// bytes, encoded back to either, and turned into a Texture for drawing.
// Pixels are RGBA8 with straight alpha, rows from the top (PixelBuffer).
//
// Decoding never fails outright: bytes that are not a PNG or JPEG picture
// (or are damaged, or too large) give a placeholder picture, a magenta and
// grey checker that shows on screen, with HasError() and the reason.
class Picture {
  public:
    // The largest side and pixel count decoded; larger pictures are refused
    // before decoding, so a small file cannot claim gigabytes.
    static constexpr int kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixels = 100'000'000;
    // The placeholder's size in pixels and the side of its checker squares.
    static constexpr int kPlaceholderSize = 64;
    static constexpr int kPlaceholderSquare = 8;

    Picture() = default;
    Picture(int width, int height, Rgba8 fill = {});
    explicit Picture(PixelBuffer pixels) : pixels_(std::move(pixels)) {}

    // PNG or JPEG bytes (recognised by their signature).
    static Picture Decode(std::string_view bytes);
    // A PNG or JPEG file; a missing file gives the placeholder too.
    static Picture Load(const std::string& path);
    // A texture's pixels: those it holds, or its file decoded.
    static Picture FromTexture(const Texture& texture);
    // The checker shown for pictures that could not be decoded.
    static Picture Placeholder(std::string error);

    int GetWidth() const { return pixels_.GetWidth(); }
    int GetHeight() const { return pixels_.GetHeight(); }
    bool IsEmpty() const { return GetWidth() == 0 || GetHeight() == 0; }
    // The bytes were not a picture; this is the placeholder.
    bool HasError() const { return !error_.empty(); }
    const std::string& GetError() const { return error_; }

    // Out-of-range reads give a clear pixel; out-of-range writes are ignored.
    Rgba8 GetPixel(int x, int y) const { return pixels_.GetPixel(x, y); }
    void SetPixel(int x, int y, Rgba8 pixel) { pixels_.SetPixel(x, y, pixel); }
    const PixelBuffer& GetPixels() const { return pixels_; }
    PixelBuffer& GetPixels() { return pixels_; }
    void SetPixels(PixelBuffer pixels) { pixels_ = std::move(pixels); }

    // The encoded file's bytes; empty (with the reason in `error` when given)
    // for an empty picture or an encoder failure. JPEG keeps no alpha: the
    // colour channels are written as they are. Quality is 1..100 (clamped).
    std::string EncodePng(std::string* error = nullptr) const;
    std::string EncodeJpeg(int quality = 90, std::string* error = nullptr) const;
    // Written atomically (FileSystem::WriteFileAtomic).
    bool SavePng(const std::string& path, std::string* error = nullptr) const;
    bool SaveJpeg(const std::string& path, int quality = 90, std::string* error = nullptr) const;

    // A texture holding these pixels (the placeholder keeps its error).
    // Throws AssetError for an empty picture.
    std::shared_ptr<const Texture> ToTexture(std::string name = "") const;

  private:
    PixelBuffer pixels_;
    std::string error_;
};

}  // namespace engine
