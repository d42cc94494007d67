#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using engine::Color;

TEST(ColorTest, FromHexReadsHashAndSixOrEightDigits) {
    struct Case {
        std::string_view text;
        // Channel bytes; r < 0 means the text is refused.
        int r, g, b, a;
    };
    const Case cases[] = {
        {"#fdb03e", 253, 176, 62, 255},
        {"#FDB03E", 253, 176, 62, 255},
        {"#FdB03e", 253, 176, 62, 255},
        {"#5b62ff80", 91, 98, 255, 128},
        {"#00000000", 0, 0, 0, 0},
        {"#ffffff", 255, 255, 255, 255},
        // The digit range edges: '0' '9' 'a' 'f' 'A' 'F' and their neighbours.
        {"#09afAF", 0x09, 0xaf, 0xaf, 255},
        {"#0g0000", -1, 0, 0, 0},
        {"#G00000", -1, 0, 0, 0},
        {"#/00000", -1, 0, 0, 0},
        {"#:00000", -1, 0, 0, 0},
        {"#`00000", -1, 0, 0, 0},
        {"#@00000", -1, 0, 0, 0},
        // The "#" is required and must come first.
        {"fdb03e", -1, 0, 0, 0},
        {"fdb03e#", -1, 0, 0, 0},
        {"0xfdb03e", -1, 0, 0, 0},
        {"##fdb03e", -1, 0, 0, 0},
        // Only seven or nine characters.
        {"", -1, 0, 0, 0},
        {"#", -1, 0, 0, 0},
        {"#fdb03", -1, 0, 0, 0},
        {"#fdb03e8", -1, 0, 0, 0},
        {"#fdb03e80f", -1, 0, 0, 0},
        // No trimming, no signs.
        {" #fdb03e", -1, 0, 0, 0},
        {"#fdb03e ", -1, 0, 0, 0},
        {"#fdb 3e", -1, 0, 0, 0},
        {"#-1b03e", -1, 0, 0, 0},
        {"#+1b03e", -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const std::optional<Color> color = Color::FromHex(c.text);
        if (c.r < 0) {
            EXPECT_FALSE(color.has_value());
            continue;
        }
        ASSERT_TRUE(color.has_value());
        EXPECT_FLOAT_EQ(color->r, c.r / 255.f);
        EXPECT_FLOAT_EQ(color->g, c.g / 255.f);
        EXPECT_FLOAT_EQ(color->b, c.b / 255.f);
        EXPECT_FLOAT_EQ(color->a, c.a / 255.f);
    }
}

}  // namespace
