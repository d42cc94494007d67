/*
 * Checks the arithmetic and the edges of a buffer of four-byte pixels with straight alpha. A table
 * drives blends on a single pixel, and two plain tests cover sizes without pixels, the byte layout
 * of rows, and calls that reach outside. Writes outside the buffer must change nothing, and reads
 * there give a zeroed Rgba8.
 */
#include "engine/text/PixelBuffer.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using engine::Color;
using engine::PixelBuffer;
using engine::Rgba8;

struct BlendCase {
    const char* name;
    Rgba8 under;
    Color color;
    float coverage;
    Rgba8 expected;
};

class PixelBlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(PixelBlendTest, CompositesSourceOverWithStraightAlpha) {
    const BlendCase& c = GetParam();
    PixelBuffer buffer(1, 1, c.under);
    buffer.Blend(0, 0, c.color, c.coverage);
    EXPECT_EQ(buffer.GetPixel(0, 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PixelBlendTest,
    ::testing::Values(
        BlendCase{"full_over_clear", {}, {1, 0, 0, 1}, 1.f, {255, 0, 0, 255}},
        // Straight alpha: a half-covered pixel on clear keeps the full colour.
        BlendCase{"half_over_clear", {}, {1, 0, 0, 1}, .5f, {255, 0, 0, 128}},
        BlendCase{"half_over_opaque", {0, 0, 255, 255}, {1, 0, 0, 1}, .5f, {128, 0, 128, 255}},
        BlendCase{"translucent_colour", {0, 0, 0, 255}, {1, 1, 1, .25f}, 1.f, {64, 64, 64, 255}},
        BlendCase{"no_coverage", {1, 2, 3, 4}, {1, 1, 1, 1}, 0.f, {1, 2, 3, 4}},
        BlendCase{"over_translucent", {0, 0, 255, 51}, {1, 0, 0, 1}, .75f, {239, 0, 16, 204}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PixelBufferTest, EmptyBuffersTakeEveryCall) {
    // A zero in either dimension leaves no pixels, so the fill value must not show up in the read
    // below.
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
        PixelBuffer buffer(width, height, {1, 2, 3, 4});
        buffer.FillRect(0, 0, 10, 10, {});
        buffer.Blend(0, 0, Color::Black(), 1.f);
        EXPECT_EQ(buffer.GetPixel(0, 0), Rgba8{});
    }
}

TEST(PixelBufferTest, LayoutAndClipping) {
    PixelBuffer buffer(3, 2, {9, 9, 9, 9});
    EXPECT_EQ(buffer.GetPitch(), 12);
    buffer.SetPixel(2, 1, {1, 2, 3, 4});
    // Row 1 starts at byte 12 and column 2 lies 8 bytes further: byte 20 of 24, the last pixel.
    const std::uint8_t* last = buffer.GetData() + 1 * 12 + 2 * 4;
    EXPECT_EQ(last[0], 1);
    EXPECT_EQ(last[3], 4);
    buffer.SetPixel(3, 0, {0, 0, 0, 0});  // ignored
    buffer.Blend(-1, 0, Color::Black(), 1.f);
    EXPECT_EQ(buffer.GetPixel(5, 5), Rgba8{});
    // Spans -5 up to but not including 1 on both axes, so only pixel (0, 0) is hit.
    buffer.FillRect(-5, -5, 6, 6, {7, 7, 7, 7});
    EXPECT_EQ(buffer.GetPixel(0, 0), (Rgba8{7, 7, 7, 7}));
    EXPECT_EQ(buffer.GetPixel(1, 0), (Rgba8{9, 9, 9, 9}));
}

}  // namespace
