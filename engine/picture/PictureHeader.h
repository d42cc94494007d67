#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class PictureFormat { Unknown, Png, Jpeg };

// What the first bytes of a picture file say: its format (by signature) and
// its size, read before anything is decoded.
struct PictureHeader {
    PictureFormat format = PictureFormat::Unknown;
    int width = 0;
    int height = 0;

    // The format from the signature alone.
    static PictureFormat DetectFormat(std::string_view bytes);
    // The format and size; nothing when the bytes are neither a PNG with an
    // image header nor a JPEG with a frame header, or a side is zero.
    static std::optional<PictureHeader> Read(std::string_view bytes);
};

}  // namespace engine
