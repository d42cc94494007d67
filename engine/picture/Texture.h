#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

// A picture's size and where its pixels come from: a file (a PNG of the
// assets folder, a downloaded picture in the cache) or RGBA bytes in memory.
// A file is not decoded here, only its size read from the PNG header, so
// that natural sizes are known without decoding; the renderer decodes it on
// first draw (Picture::FromTexture). Immutable once made; shared by every
// sprite and raw image that shows it.
class Texture {
  public:
    // Reads the size from the file's PNG header. Throws AssetError when the
    // file cannot be read or is not a PNG.
    static std::shared_ptr<const Texture> FromFile(const std::string& path, std::string name = "");
    // `rgba` holds width * height * 4 bytes, rows from the top. Throws
    // AssetError when the sizes disagree.
    static std::shared_ptr<const Texture> FromPixels(int width, int height,
                                                     std::vector<std::uint8_t> rgba,
                                                     std::string name = "");
    // PNG or JPEG bytes decoded into pixels (Picture::Decode). Bytes that do
    // not decode still give a texture: the placeholder picture, with HasError().
    static std::shared_ptr<const Texture> FromBytes(std::string_view bytes, std::string name = "");
    // A stand-in for a picture that could not be decoded: its pixels and why.
    static std::shared_ptr<const Texture> FromPlaceholder(int width, int height,
                                                          std::vector<std::uint8_t> rgba,
                                                          std::string name, std::string error);
    // Width and height from the first bytes of a PNG (signature and IHDR
    // chunk); nothing when the bytes are not a PNG header.
    static std::optional<std::pair<int, int>> ReadPngSize(std::string_view bytes);

    const std::string& GetName() const { return name_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    Vector2 GetSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Empty for a texture held in memory.
    const std::string& GetFilePath() const { return filePath_; }
    bool HasPixels() const { return !pixels_.empty(); }
    const std::vector<std::uint8_t>& GetPixels() const { return pixels_; }
    // The picture it was made from could not be decoded; the pixels are a placeholder.
    bool HasError() const { return !error_.empty(); }
    const std::string& GetError() const { return error_; }

  private:
    Texture() = default;

    std::string name_;
    std::string filePath_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::string error_;
};

}  // namespace engine
