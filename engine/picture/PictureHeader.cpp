/*
 * Tells PNG from JPEG by signature and finds the picture's size without decoding pixels. Read
 * dispatches on DetectFormat: PNG bytes go to Texture::ReadPngSize, while JPEG bytes are walked
 * segment by segment until a frame header turns up. Both paths check bounds before reading, so
 * truncated input ends in nullopt. The helpers keep no state and do no bounds checks of their own.
 */
#include "engine/picture/PictureHeader.h"

#include <cstddef>

#include "engine/picture/Texture.h"

namespace engine {

namespace {

// Going through unsigned char matters where char is signed: 0xFF would otherwise turn negative and
// match no marker.
unsigned Byte(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

unsigned BigEndian16(std::string_view bytes, std::size_t at) {
    return (Byte(bytes, at) << 8) | Byte(bytes, at + 1);
}

// Start-of-frame markers carry the size: C0..CF less DHT (C4), JPG (C8)
// and DAC (CC).
bool IsStartOfFrame(unsigned marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: TEM, RST0..7, SOI.
bool IsStandalone(unsigned marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

std::optional<PictureHeader> ReadJpeg(std::string_view bytes) {
    // From here `at` stands on a marker's 0xFF at the top of each pass. With FF E0 00 10 at offset
    // 2, the marker is read at 3, the length 16 at 4, and the next marker is expected at 20.
    std::size_t at = 2;  // past SOI
    while (at + 4 <= bytes.size()) {
        if (Byte(bytes, at) != 0xFF) return std::nullopt;
        while (at < bytes.size() && Byte(bytes, at) == 0xFF) ++at;  // fill bytes
        if (at >= bytes.size()) return std::nullopt;
        const unsigned marker = Byte(bytes, at++);
        if (IsStandalone(marker)) continue;
        // The image data or the end came before any frame header.
        if (marker == 0xD9 || marker == 0xDA || marker == 0x00) return std::nullopt;
        if (at + 2 > bytes.size()) return std::nullopt;
        const unsigned length = BigEndian16(bytes, at);
        if (length < 2) return std::nullopt;
        if (IsStartOfFrame(marker)) {
            // length (2), precision (1), height (2), width (2)
            if (length < 7 || at + 7 > bytes.size()) return std::nullopt;
            PictureHeader header;
            header.format = PictureFormat::Jpeg;
            header.height = static_cast<int>(BigEndian16(bytes, at + 3));
            header.width = static_cast<int>(BigEndian16(bytes, at + 5));
            if (header.width == 0 || header.height == 0) return std::nullopt;
            return header;
        }
        // The length counts its own two bytes, where `at` still stands, so adding it lands just
        // past the segment. A length reaching beyond the data ends the loop.
        at += length;
    }
    return std::nullopt;
}

}  // namespace

PictureFormat PictureHeader::DetectFormat(std::string_view bytes) {
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8)) {
        return PictureFormat::Png;
    }
    if (bytes.size() >= 3 && Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xD8 &&
        Byte(bytes, 2) == 0xFF) {
        return PictureFormat::Jpeg;
    }
    return PictureFormat::Unknown;
}

std::optional<PictureHeader> PictureHeader::Read(std::string_view bytes) {
    switch (DetectFormat(bytes)) {
        case PictureFormat::Png: {
            // The signature alone passes DetectFormat, but the size needs 24 bytes, so a shorter
            // PNG gives nothing here.
            auto size = Texture::ReadPngSize(bytes);
            if (!size) return std::nullopt;
            return PictureHeader{PictureFormat::Png, size->first, size->second};
        }
        case PictureFormat::Jpeg:
            return ReadJpeg(bytes);
        case PictureFormat::Unknown:
            break;
    }
    return std::nullopt;
}

}  // namespace engine
