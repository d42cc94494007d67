/*
 * Round trips between pictures, encoded bytes, files and textures, with the results compared pixel
 * by pixel or by size. A generated sample is encoded to PNG or JPEG and decoded again; damaged,
 * oversized or missing input has to end in a placeholder picture that carries an error instead of
 * an exception or an empty result. Textures are checked as a second way in, from bytes or from a
 * file. The last test covers reading the format and size from the leading bytes without decoding
 * the image.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/picture/Picture.h"
#include "engine/picture/PictureHeader.h"
#include "engine/picture/Texture.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

using engine::Picture;
using engine::PictureFormat;
using engine::PictureHeader;
using engine::Rgba8;

// A picture with a gradient, a clear corner and a half-transparent band.
Picture Sample(int width = 32, int height = 24) {
    // Both sides must be at least 2, because the gradient divides by width - 1 and height - 1. At
    // the default size, pixel (31, 5) has red 31 * 255 / 31 = 255 and green 5 * 255 / 23 = 55.
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The top four rows are the half-transparent band, so a sample less than five pixels
            // high has no opaque pixel at all.
            const auto a = static_cast<std::uint8_t>(y < 4 ? 128 : 255);
            picture.SetPixel(x, y,
                             {static_cast<std::uint8_t>(x * 255 / (width - 1)),
                              static_cast<std::uint8_t>(y * 255 / (height - 1)), 90, a});
        }
    }
    // Written after the loop, which would otherwise put the gradient colour and full alpha back
    // into this corner.
    picture.SetPixel(0, height - 1, {0, 0, 0, 0});
    return picture;
}

// The two sampled pixels lie in neighbouring squares of the top row, one magenta and one grey. The
// size is asserted before they are read, but a failed ASSERT leaves just this helper: the calling
// test carries on.
void ExpectPlaceholder(const Picture& picture) {
    EXPECT_TRUE(picture.HasError());
    EXPECT_FALSE(picture.GetError().empty());
    ASSERT_EQ(picture.GetWidth(), Picture::kPlaceholderSize);
    ASSERT_EQ(picture.GetHeight(), Picture::kPlaceholderSize);
    EXPECT_EQ(picture.GetPixel(0, 0), (Rgba8{255, 0, 255, 255}));
    EXPECT_EQ(picture.GetPixel(Picture::kPlaceholderSquare, 0), (Rgba8{96, 96, 96, 255}));
}

class PictureTest : public EngineTest {};

// Exact equality matters most in the half-transparent band. A trip through premultiplied alpha
// would round there: red 41 at alpha 128 becomes 21 and comes back as 42.
TEST_F(PictureTest, PngKeepsEveryPixelExactly) {
    const Picture original = Sample();
    std::string error;
    const std::string png = original.EncodePng(&error);
    ASSERT_FALSE(png.empty()) << error;
    EXPECT_EQ(PictureHeader::DetectFormat(png), PictureFormat::Png);
    const Picture decoded = Picture::Decode(png);
    ASSERT_FALSE(decoded.HasError()) << decoded.GetError();
    ASSERT_EQ(decoded.GetWidth(), original.GetWidth());
    ASSERT_EQ(decoded.GetHeight(), original.GetHeight());
    for (int y = 0; y < original.GetHeight(); ++y) {
        for (int x = 0; x < original.GetWidth(); ++x) {
            ASSERT_EQ(decoded.GetPixel(x, y), original.GetPixel(x, y)) << x << ", " << y;
        }
    }
}

// JPEG has no alpha channel and loses detail, so this test asks for full opacity and a small
// average error instead of equal pixels.
TEST_F(PictureTest, JpegComesBackCloseAndOpaque) {
    Picture original = Sample(64, 48);
    const std::string jpeg = original.EncodeJpeg(95);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(PictureHeader::DetectFormat(jpeg), PictureFormat::Jpeg);
    const auto header = PictureHeader::Read(jpeg);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 64);
    EXPECT_EQ(header->height, 48);

    const Picture decoded = Picture::Decode(jpeg);
    ASSERT_FALSE(decoded.HasError()) << decoded.GetError();
    ASSERT_EQ(decoded.GetWidth(), 64);
    ASSERT_EQ(decoded.GetHeight(), 48);
    // Lossy, and colour is kept at half resolution: close on average.
    double error = 0;
    // Counts colour channels, not pixels: (64 * 48 - 1) * 3 = 9213 by the end, so the limit of 4.0
    // is a mean difference per channel.
    int count = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Rgba8 a = original.GetPixel(x, y), b = decoded.GetPixel(x, y);
            // Checked before the skip below, so the pixel that was clear in the original must come
            // back opaque too.
            ASSERT_EQ(b.a, 255);
            if (x == 0 && y == 47) continue;  // the clear pixel's colour is black
            error += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            count += 3;
        }
    }
    EXPECT_LT(error / count, 4.0);
    // A lower quality gives a smaller file.
    EXPECT_LT(original.EncodeJpeg(20).size(), jpeg.size());
}

// The inputs fail at different stages: an unknown signature, a stream that ends early, damaged
// data behind a good header, and sizes too large to accept. All of them must lead to the same
// placeholder.
TEST_F(PictureTest, BytesThatDoNotDecodeGiveThePlaceholder) {
    const std::string png = Sample().EncodePng();
    const std::string jpeg = Sample().EncodeJpeg();
    std::string jpegTooLarge = jpeg;
    // Rewrite the frame header's height and width to 60000 x 60000.
    const auto sof = jpegTooLarge.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // After the two marker bytes come a two-byte length and one precision byte, so height and
    // width start at offset 5, two big-endian bytes each. 0xEA60 is 60000.
    jpegTooLarge.replace(sof + 5, 4, "\xEA\x60\xEA\x60");
    std::string pngTooLarge = png;
    // A PNG has 8 signature bytes, a 4-byte chunk length and the 4-byte type IHDR before the
    // width, which puts width and height at bytes 16 to 23. The explicit length 8 is needed
    // because the new value contains zero bytes.
    pngTooLarge.replace(16, 8, std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8));

    // The damaged PNG keeps 40 bytes because signature and header chunk take 33 (8 + 4 + 4 + 13 +
    // 4): its size stays readable and the fault lies in what follows.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"text", "<html>not found</html>"},
        {"a GIF", "GIF89a\x01\x00\x01\x00"},
        {"a PNG signature only", png.substr(0, 8)},
        {"a PNG cut in half", png.substr(0, png.size() / 2)},
        {"a JPEG cut short", jpeg.substr(0, 40)},
        {"a PNG with its data damaged", png.substr(0, 40) + std::string(png.size() - 40, 'x')},
        {"a PNG claiming 65536 x 65536", pngTooLarge},
        {"a JPEG claiming 60000 x 60000", jpegTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectPlaceholder(Picture::Decode(c.bytes));
    }
}

TEST_F(PictureTest, AMissingFileGivesThePlaceholderNamingIt) {
    const Picture picture = Picture::Load(tempDir + "/missing.png");
    ExpectPlaceholder(picture);
    EXPECT_NE(picture.GetError().find("missing.png"), std::string::npos);
}

TEST_F(PictureTest, TexturesFromBytesCarryTheirPixelsOrTheirError) {
    auto good = engine::Texture::FromBytes(Sample().EncodePng(), "good");
    EXPECT_FALSE(good->HasError());
    // The pixels are already in memory here, unlike a texture made from a file.
    EXPECT_TRUE(good->HasPixels());
    EXPECT_EQ(good->GetWidth(), 32);
    EXPECT_EQ(Picture::FromTexture(*good).GetPixel(31, 5), Sample().GetPixel(31, 5));

    auto bad = engine::Texture::FromBytes("garbage", "bad");
    // Error and pixels go together: a failed texture holds the placeholder image, so code that
    // only wants something to draw needs no special case.
    EXPECT_TRUE(bad->HasError());
    EXPECT_TRUE(bad->HasPixels());
    EXPECT_EQ(bad->GetWidth(), Picture::kPlaceholderSize);
    // The error travels back into a picture made from the texture.
    EXPECT_TRUE(Picture::FromTexture(*bad).HasError());
}

// The texture made from a file has a path but no pixels, so the picture has to be decoded from
// disk at the moment it is asked for. The file must therefore be saved first.
TEST_F(PictureTest, APictureFileIsDecodedFromItsTexture) {
    const std::string path = tempDir + "/sample.png";
    ASSERT_TRUE(Sample().SavePng(path));
    auto texture = engine::Texture::FromFile(path, "sample");
    EXPECT_FALSE(texture->HasPixels());
    const Picture decoded = Picture::FromTexture(*texture);
    ASSERT_FALSE(decoded.HasError());
    EXPECT_EQ(decoded.GetPixel(10, 10), Sample().GetPixel(10, 10));
}

TEST_F(PictureTest, PixelsCanBeWrittenAndReadBack) {
    Picture picture(4, 4);
    picture.SetPixel(1, 2, {1, 2, 3, 4});
    picture.SetPixel(9, 9, {9, 9, 9, 9});  // outside: ignored
    EXPECT_EQ(picture.GetPixel(1, 2), (Rgba8{1, 2, 3, 4}));
    // Reading outside the picture gives a default pixel, and also shows that the write above was
    // dropped.
    EXPECT_EQ(picture.GetPixel(9, 9), Rgba8{});
    // A picture without pixels encodes to an empty string, the same value the round-trip tests
    // treat as a failed encode.
    EXPECT_TRUE(Picture().EncodePng().empty());
    EXPECT_TRUE(Picture().EncodeJpeg().empty());
}

TEST_F(PictureTest, HeadersAreReadWithoutDecoding) {
    const struct {
        const char* what;
        std::string bytes;
        PictureFormat format;
        // A width of 0 marks a case where no size can be read. In the SOF2 case the height comes
        // first in the bytes: 0x0102 is 258 and 0x0304 is 772.
        int width, height;
    } cases[] = {
        {"PNG", Sample(7, 5).EncodePng(), PictureFormat::Png, 7, 5},
        {"JPEG", Sample(9, 3).EncodeJpeg(), PictureFormat::Jpeg, 9, 3},
        // SOI, an APP0 segment, fill bytes, then a progressive frame header.
        {"JPEG, fill bytes and SOF2",
         std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xFF\xC2\x00\x0B\x08\x01\x02\x03\x04",
                     18),
         PictureFormat::Jpeg, 772, 258},
        {"JPEG without a frame header", std::string("\xFF\xD8\xFF\xD9", 4), PictureFormat::Jpeg, 0,
         0},
        {"JPEG with a zero length", std::string("\xFF\xD8\xFF\xE0\x00\x00\xFF\xC0", 8),
         PictureFormat::Jpeg, 0, 0},
        {"neither", "BM........", PictureFormat::Unknown, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The format is judged separately from the size: a JPEG without a usable frame header is
        // still reported as JPEG.
        EXPECT_EQ(PictureHeader::DetectFormat(c.bytes), c.format);
        const auto header = PictureHeader::Read(c.bytes);
        if (c.width == 0) {
            // A segment length counts its own two bytes, so a stored length of 0 is invalid and
            // must end the search without a result.
            EXPECT_FALSE(header);
            continue;
        }
        ASSERT_TRUE(header);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
    }
}

}  // namespace
}  // namespace vorn::test
