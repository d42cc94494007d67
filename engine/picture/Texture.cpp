/*
 * Builds textures from a PNG file, raw RGBA bytes or encoded bytes. FromFile records only the path
 * and the size from the header, leaving the pixels empty. FromBytes goes through Picture::Decode
 * and ToTexture, and FromPlaceholder builds on FromPixels, then adds the error text. Fields are
 * filled through a non-const pointer before the texture is handed out as const.
 */
#include "engine/picture/Texture.h"

#include <array>
#include <fstream>

#include "engine/picture/AssetError.h"
#include "engine/picture/Picture.h"

namespace engine {

namespace {

// Signature (8 bytes), IHDR length (4), "IHDR" (4), width (4), height (4).
constexpr std::size_t kPngHeaderSize = 24;
constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1A, '\n'};
// The format caps each dimension at 2^31 - 1; anything larger is damage.
constexpr std::uint32_t kMaxDimension = 0x7FFFFFFFu;

// Most significant byte first: 00 00 01 00 gives 256. The caller must make sure that four bytes
// exist from `at`.
std::uint32_t ReadBigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

}  // namespace

std::optional<std::pair<int, int>> Texture::ReadPngSize(std::string_view bytes) {
    if (bytes.size() < kPngHeaderSize) return std::nullopt;
    for (std::size_t i = 0; i < kPngSignature.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) != kPngSignature[i]) return std::nullopt;
    }
    // IHDR must be the first chunk, and its data is always 13 bytes long. That fixes the width at
    // offset 16 and the height at 20.
    if (ReadBigEndian32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    std::uint32_t width = ReadBigEndian32(bytes, 16);
    std::uint32_t height = ReadBigEndian32(bytes, 20);
    // The upper limit also keeps both casts to int below within range.
    if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<int>(width), static_cast<int>(height));
}

std::shared_ptr<const Texture> Texture::FromFile(const std::string& path, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError("cannot open picture " + path);
    std::string header(kPngHeaderSize, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    // A file shorter than 24 bytes leaves the buffer partly filled. Cutting it to the count really
    // read lets ReadPngSize refuse it by length.
    header.resize(static_cast<std::size_t>(in.gcount()));
    auto size = ReadPngSize(header);
    if (!size) throw AssetError("not a PNG picture: " + path);
    // The constructor is private, so std::make_shared could not call it; a member function can use
    // new.
    auto texture = std::shared_ptr<Texture>(new Texture());
    texture->name_ = std::move(name);
    texture->filePath_ = path;
    texture->width_ = size->first;
    texture->height_ = size->second;
    return texture;
}

std::shared_ptr<const Texture> Texture::FromPixels(int width, int height,
                                                   std::vector<std::uint8_t> rgba,
                                                   std::string name) {
    // The sign is tested before the casts, as a negative side would become a huge size_t. A 2 x 3
    // picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw AssetError("texture \"" + name + "\": " + std::to_string(rgba.size()) +
                         " bytes do not make " + std::to_string(width) + " x " +
                         std::to_string(height) + " RGBA pixels");
    }
    auto texture = std::shared_ptr<Texture>(new Texture());
    texture->name_ = std::move(name);
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(rgba);
    return texture;
}

std::shared_ptr<const Texture> Texture::FromBytes(std::string_view bytes, std::string name) {
    return Picture::Decode(bytes).ToTexture(std::move(name));
}

std::shared_ptr<const Texture> Texture::FromPlaceholder(int width, int height,
                                                        std::vector<std::uint8_t> rgba,
                                                        std::string name, std::string error) {
    // FromPixels does the size check, so a mismatch throws here as well. Casting away const is
    // allowed because the object was created non-const, and nobody else holds it yet.
    auto made = FromPixels(width, height, std::move(rgba), std::move(name));
    auto texture = std::const_pointer_cast<Texture>(made);
    // HasError() tests for a non-empty text, so an empty reason is replaced to keep the
    // placeholder recognisable.
    texture->error_ = error.empty() ? "not a picture" : std::move(error);
    return texture;
}

}  // namespace engine
