/*
 * Draws finished layouts into pixel buffers and reads the pixels back to see that ink lands where
 * the layout says and nowhere else. Text goes through the layouter first, and the rasterizer then
 * either draws into a given buffer at an offset or renders a new one. Expected places come from
 * the layout's glyphs, rules and strokes together with the font metrics, not from stored pictures.
 * The last test writes a rendered picture to disk and checks its signature and the failure paths.
 */
#include "engine/text/TextRasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/text/Font.h"
#include "engine/text/PngWriter.h"
#include "engine/text/TextLayouter.h"
#include "tests/engine/text/TextTestBase.h"

namespace {

using engine::Color;
using engine::PixelBuffer;
using engine::Rgba8;
using engine::TextLayouter;
using engine::TextRasterizer;

class TextRasterizerTest : public vorn::test::TextTest {};

struct RasterCase {
    const char* name;
    const char* text;
    bool formula;
    engine::HorizontalAlign align;
};

class TextRasterizeTest : public TextRasterizerTest,
                          public ::testing::WithParamInterface<RasterCase> {};

// The buffer is larger than the layout's rectangle by a margin on every side, so ink that strays
// outside shows up as a changed margin pixel.
TEST_P(TextRasterizeTest, InksInsideTheRectangleOnlyInTheGivenColour) {
    const RasterCase& c = GetParam();
    auto settings = c.formula ? Formula(28) : Plain(28);
    settings.horizontalAlign = c.align;
    settings.verticalAlign = engine::VerticalAlign::Middle;
    const int width = 420, height = 120, left = 30, top = 20;
    const auto layout = TextLayouter::Layout(c.text, settings, width, height);

    const Rgba8 background{10, 200, 30, 255};
    // 420 + 60 by 120 + 40, or 480 by 160 pixels. The draw call below shifts the layout by the
    // same margins.
    PixelBuffer picture(width + 2 * left, height + 2 * top, background);
    const Color color{0.8f, 0.1f, 0.4f, 1.f};
    TextRasterizer::Draw(layout, picture, color, left, top);

    int inked = 0, full = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const Rgba8 pixel = picture.GetPixel(x, y);
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            if (!inside) {
                // Stops at the first stray pixel, as going on could report thousands of them.
                ASSERT_EQ(pixel, background) << x << "," << y;
                continue;
            }
            // Untouched background would satisfy the range checks too, so it's skipped and only
            // real ink is counted.
            if (pixel == background) continue;
            ++inked;
            if (pixel == Rgba8::From(color)) ++full;
            // Every inked pixel lies between the background and the colour.
            const Rgba8 ink = Rgba8::From(color);
            // Blending over an opaque background gives a weighted mean of the two colours, so red
            // has to stay between 10 and .8 * 255 = 204. A value outside would mean a wrong weight
            // or an overflow.
            EXPECT_GE(pixel.r, std::min(background.r, ink.r));
            EXPECT_LE(pixel.r, std::max(background.r, ink.r));
            EXPECT_GE(pixel.g, std::min(background.g, ink.g));
            EXPECT_LE(pixel.g, std::max(background.g, ink.g));
        }
    }
    // Without a floor on the ink, a picture left blank would pass the loop above.
    EXPECT_GT(inked, 200);
    EXPECT_GT(full, 50);  // glyph stems are wholly covered, so exactly the colour
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextRasterizeTest,
    ::testing::Values(
        RasterCase{"plain", "Ação, coração! R$ 10,00", false, engine::HorizontalAlign::Left},
        RasterCase{"centered", "Qual é a resposta?", false, engine::HorizontalAlign::Center},
        RasterCase{"formula", "\\(x = \\frac{-b \\pm \\sqrt{\\Delta}}{2a}\\)", true,
                   engine::HorizontalAlign::Right}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextRasterizerTest, GlyphInkLandsWhereTheLayoutPutsIt) {
    const auto layout = TextLayouter::Layout("I", Plain(40), 100, 80);
    ASSERT_EQ(layout.glyphs.size(), 1u);
    const auto& glyph = layout.glyphs[0];
    const auto& m = glyph.font->GetMetrics(U'I');
    // Render makes its own buffer in the size of the layout's rectangle, and the pixels without
    // ink stay fully clear, which the alpha checks below rely on.
    const PixelBuffer picture = TextRasterizer::Render(layout, Color::Black());
    EXPECT_EQ(picture.GetWidth(), 100);
    EXPECT_EQ(picture.GetHeight(), 80);
    // The middle of the stem: inked; just above the cap and below the
    // baseline: clear.
    const int x = static_cast<int>(glyph.x) + (m.minX + m.maxX) / 2;
    const int baseline = static_cast<int>(glyph.baseline);
    // Metrics count upwards from the baseline while rows count downwards, hence the subtraction.
    // With maxY at 28, this reads 14 rows above the baseline, and the next check reads 30 above
    // it.
    EXPECT_EQ(picture.GetPixel(x, baseline - m.maxY / 2).a, 255);
    EXPECT_EQ(picture.GetPixel(x, baseline - m.maxY - 2).a, 0);
    EXPECT_EQ(picture.GetPixel(x, baseline + 2).a, 0);
}

TEST_F(TextRasterizerTest, TransparentColourBlendsOverTheBackground) {
    const auto layout = TextLayouter::Layout("IIII", Plain(40), 200, 80);
    PixelBuffer picture(200, 80, {0, 0, 255, 255});
    TextRasterizer::Draw(layout, picture, Color{1.f, 0.f, 0.f, 0.5f});
    bool mixed = false;
    for (int y = 0; y < 80 && !mixed; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Rgba8 p = picture.GetPixel(x, y);
            // Half red over opaque blue gives 127.5 in both channels, rounded to 128, where a stem
            // covers the whole pixel. Edge pixels mix differently, so one match anywhere is
            // enough.
            if (p.r == 128 && p.b == 128 && p.a == 255) mixed = true;
        }
    }
    EXPECT_TRUE(mixed);
}

TEST_F(TextRasterizerTest, RulesAndStrokesAreDrawn) {
    const auto layout = TextLayouter::Layout("\\(\\frac{\\sqrt{x}}{2}\\)", Formula(40), 200, 150);
    ASSERT_EQ(layout.rules.size(), 2u);  // fraction rule, radical bar
    ASSERT_FALSE(layout.strokes.empty());
    const PixelBuffer picture = TextRasterizer::Render(layout, Color::Black());
    // The centre of a rule is read because its edges may fall between pixels and be only partly
    // covered.
    for (const auto& rule : layout.rules) {
        const int x = static_cast<int>(rule.x + 0.5f * rule.width);
        const int y = static_cast<int>(std::floor(rule.y + 0.5f * rule.height));
        EXPECT_EQ(picture.GetPixel(x, y).a, 255);
    }
    const auto& stroke = layout.strokes.back();
    const int mx = static_cast<int>(0.5f * (stroke.x0 + stroke.x1));
    const int my = static_cast<int>(0.5f * (stroke.y0 + stroke.y1));
    // A thin slanted stroke needn't cover the whole of its middle pixel, so clear ink is asked for
    // and not full alpha.
    EXPECT_GT(picture.GetPixel(mx, my).a, 100);
}

TEST_F(TextRasterizerTest, StretchedParenthesisCoversItsHeight) {
    const auto layout =
        TextLayouter::Layout("\\(\\left(\\frac{1}{2}\\right)\\)", Formula(40), 200, 150);
    // Points into layout.glyphs, so the layout has to stay alive and unchanged while it's used.
    const engine::PlacedGlyph* paren = nullptr;
    for (const auto& glyph : layout.glyphs) {
        if (glyph.codepoint == U'(') paren = &glyph;
    }
    ASSERT_NE(paren, nullptr);
    // At a scale of 1 the height check below would hold for an ordinary glyph and prove nothing
    // about stretching.
    ASSERT_GT(paren->scaleY, 1.f);
    const PixelBuffer picture = TextRasterizer::Render(layout, Color::Black());
    const auto& m = paren->font->GetMetrics(U'(');
    // Starts as an empty range. If no ink were found, the height would come out as -1 - 150 + 1 =
    // -150 and the check would fail.
    int top = picture.GetHeight(), bottom = -1;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        // Only the columns of the parenthesis are scanned, so the fraction next to it doesn't add
        // to the height.
        for (int x = static_cast<int>(paren->x); x < static_cast<int>(paren->x) + m.maxX; ++x) {
            if (picture.GetPixel(x, y).a > 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The glyph's own height times its vertical scale: 40 at a scale of 1.5 would be 60. Three
    // pixels of slack allow for soft edges at both ends.
    EXPECT_NEAR(bottom - top + 1, (m.maxY - m.minY) * paren->scaleY, 3.f);
}

TEST_F(TextRasterizerTest, DrawingOffTheBufferIsClipped) {
    const auto layout = TextLayouter::Layout("Texto", Plain(40), 200, 80);
    // Serves as the reference: the small buffers below are compared with it pixel by pixel.
    PixelBuffer whole(200, 80);
    TextRasterizer::Draw(layout, whole, Color::Black());
    int minX = whole.GetWidth(), minY = whole.GetHeight();
    for (int y = 0; y < whole.GetHeight(); ++y) {
        for (int x = 0; x < whole.GetWidth(); ++x) {
            if (whole.GetPixel(x, y).a == 0) continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
        }
    }
    // With no ink found, minX would still be the buffer's width and the origins below would mean
    // nothing.
    ASSERT_LT(minX, whole.GetWidth()) << "no ink";

    // A small buffer shows exactly its window of the whole picture: the ink
    // cut at its left and top edges, then at its right and bottom edges, and
    // nothing (and no stray write) when the text lies wholly outside.
    struct Case {
        const char* name;
        int originX, originY;
        bool inked;
    } cases[] = {
        {"cut at the left and top", -(minX + 3), -(minY + 3), true},
        {"cut at the right and bottom", 15 - minX, 15 - minY, true},
        {"above and left of it", -1000, -1000, false},
        {"below and right of it", 20, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelBuffer picture(20, 20);
        TextRasterizer::Draw(layout, picture, Color::Black(), c.originX, c.originY);
        int inked = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // Turns a pixel of the small buffer into one of the whole picture. With an origin
                // of 15 - minX, column 15 maps back to minX.
                const int wx = x - c.originX, wy = y - c.originY;
                const bool inWhole =
                    wx >= 0 && wx < whole.GetWidth() && wy >= 0 && wy < whole.GetHeight();
                const Rgba8 expected = inWhole ? whole.GetPixel(wx, wy) : Rgba8{};
                ASSERT_EQ(picture.GetPixel(x, y), expected) << x << "," << y;
                if (expected.a > 0) ++inked;
            }
        }
        // Comparing pixels alone would also pass if a window missed the ink by mistake, so each
        // case states whether it should see some.
        EXPECT_EQ(inked > 0, c.inked);
    }
}

TEST_F(TextRasterizerTest, PngWriterWritesAPng) {
    const auto layout = TextLayouter::Layout("\\(E = mc^2\\)", Formula(), 160, 40);
    const PixelBuffer picture = TextRasterizer::Render(layout, Color::Black());
    const auto path = std::filesystem::temp_directory_path() / "vorn-text-raster-test.png";
    std::string error;
    ASSERT_TRUE(engine::PngWriter::Save(picture, path.string(), &error)) << error;
    std::ifstream in(path, std::ios::binary);
    // Zeroed, so that a file that is too short fails the comparison instead of reading unset
    // bytes.
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG begins with a byte that isn't text, and the three letters follow it.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);

    EXPECT_FALSE(engine::PngWriter::Save(picture, "/no/such/folder/x.png", &error));
    EXPECT_FALSE(error.empty());
    // A buffer without pixels can't be saved even to a path that worked before. The error argument
    // is left out here, so a failure has to show in the return value alone.
    EXPECT_FALSE(engine::PngWriter::Save(PixelBuffer(), path.string()));
}

}  // namespace
