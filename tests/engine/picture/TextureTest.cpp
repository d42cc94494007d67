/*
 * Checks how a texture learns its size: from the header of a PNG file, or from the caller together
 * with raw pixels. Header parsing is tried on real files and then on a hand-built 24-byte header
 * that is spoiled in one place at a time. Raw pixels must match the stated size or the texture is
 * refused with an exception.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/picture/AssetError.h"
#include "engine/picture/Texture.h"

namespace vorn::test {
namespace {

using engine::AssetError;
using engine::Vector2;

TEST(TextureTest, ReadsThePngSizeFromItsHeader) {
    struct Case {
        const char* file;
        int width;
        int height;
    };
    // Real pictures of the game, square and not.
    for (const Case& c : {Case{"assets/sprites/defaults/default_quiz.png", 520, 369},
                          Case{"assets/sprites/levels/level_0.png", 256, 256},
                          Case{"assets/sprites/defaults/white.png", 4, 4}}) {
        SCOPED_TRACE(c.file);
        auto texture = engine::Texture::FromFile(std::string(VORN_SOURCE_DIR) + "/" + c.file);
        EXPECT_EQ(texture->GetWidth(), c.width);
        EXPECT_EQ(texture->GetHeight(), c.height);
        // The size is known although no pixel has been decoded.
        EXPECT_FALSE(texture->HasPixels());
    }
}

TEST(TextureTest, RefusesWhatIsNotAPngHeader) {
    const std::string good = std::string("\x89PNG\r\n\x1a\n", 8) +
                             std::string("\0\0\0\x0dIHDR", 8) +
                             std::string("\0\0\x01\x00\0\0\0\x02", 8);
    // The unspoiled header must pass first, otherwise the refusals below would prove nothing.
    // Width is 0x00000100 = 256.
    ASSERT_EQ(engine::Texture::ReadPngSize(good), std::make_pair(256, 2));
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string zeroWidth = good;
    // Byte 18 holds the only non-zero part of the width, so clearing it makes the width 0.
    zeroWidth[18] = 0;
    std::string hugeHeight = good;
    // Byte 20 is the top byte of the height, which becomes 0x80000002, too large for a signed
    // 32-bit int.
    hugeHeight[20] = '\x80';
    std::string otherChunk = good;
    // Turns IHDR into XHDR; the size counts only if the header chunk comes first.
    otherChunk[12] = 'X';
    for (const Case& c :
         {Case{"short", good.substr(0, 23)}, Case{"signature", "GIF89a" + good.substr(6)},
          Case{"first chunk", otherChunk}, Case{"zero width", zeroWidth},
          Case{"height over 2^31", hugeHeight}}) {
        EXPECT_FALSE(engine::Texture::ReadPngSize(c.bytes)) << c.what;
    }
}

TEST(TextureTest, PixelTexturesCheckTheirSize) {
    // Four bytes per pixel: 2 * 3 * 4 = 24. One byte fewer must throw.
    auto texture = engine::Texture::FromPixels(2, 3, std::vector<std::uint8_t>(24, 255), "mem");
    EXPECT_EQ(texture->GetSize(), Vector2(2, 3));
    EXPECT_TRUE(texture->HasPixels());
    EXPECT_THROW(engine::Texture::FromPixels(2, 3, std::vector<std::uint8_t>(23), "mem"),
                 AssetError);
}

}  // namespace
}  // namespace vorn::test
