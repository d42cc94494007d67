/*
 * Checks how fonts are looked up by name and size, how a missing glyph leads to another font, and
 * whether metrics agree with rasterised pixels. Get and Resolve hand out pointers that stay the
 * same for repeated requests. Folder, fallback links and settings are static state, so tests that
 * change them call Reset before they end. The errors list comes from the shared text fixture and
 * shows what was logged.
 */
#include "engine/text/FontLibrary.h"

#include <gtest/gtest.h>

#include "engine/platform/Config.h"
#include "engine/text/Font.h"
#include "tests/engine/text/TextTestBase.h"

namespace {

using engine::Font;
using engine::FontLibrary;

class FontLibraryTest : public vorn::test::TextTest {};

TEST_F(FontLibraryTest, OpensEachNameAndSizeOnce) {
    const Font* a = FontLibrary::Get(FontLibrary::kUiFont, 20);
    ASSERT_NE(a, nullptr);
    // Comparing pointers, not contents, proves that the second request got the very same object.
    EXPECT_EQ(FontLibrary::Get(FontLibrary::kUiFont, 20), a);
    const Font* b = FontLibrary::Get(FontLibrary::kUiFont, 40);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // A larger line skip shows that the size reached the opened font and is not just a label on
    // it.
    EXPECT_GT(b->GetLineSkip(), a->GetLineSkip());
    EXPECT_EQ(a->GetSize(), 20);
    EXPECT_EQ(a->GetName(), FontLibrary::kUiFont);
}

TEST_F(FontLibraryTest, ClampsSizes) {
    // The result is used without a null check because an out-of-range size is pulled to the
    // nearest limit and not refused: 0 becomes kMinSize and 100000 becomes kMaxSize.
    EXPECT_EQ(FontLibrary::Get(FontLibrary::kUiFont, 0)->GetSize(), FontLibrary::kMinSize);
    EXPECT_EQ(FontLibrary::Get(FontLibrary::kUiFont, 100000)->GetSize(), FontLibrary::kMaxSize);
}

TEST_F(FontLibraryTest, MissingFontIsNullAndLoggedOnce) {
    EXPECT_EQ(FontLibrary::Get("NoSuchFont", 20), nullptr);
    EXPECT_EQ(FontLibrary::Get("NoSuchFont", 30), nullptr);
    // The two requests differ in size, so a log entry per name and size would make two errors
    // here. One entry means the failure is reported per name.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NoSuchFont"), std::string::npos);
}

TEST_F(FontLibraryTest, DefaultFolderComesFromTheAssetsSetting) {
    // Reset comes first so that GetFolder answers with its default, the assets setting plus
    // "/fonts".
    FontLibrary::Reset();
    engine::Config::Set("assets.dir", "/somewhere/assets");
    EXPECT_EQ(FontLibrary::GetFolder(), "/somewhere/assets/fonts");
    // The setting outlives the test body, so it is put back here. The check above is an EXPECT,
    // which lets the test reach this line even when it fails.
    engine::Config::Reset();
}

// The name becomes the suffix of the test's name, so it must be unique and hold just letters,
// digits and underscores.
struct FallbackCase {
    const char* name;
    std::string_view font;
    char32_t codepoint;
    std::string_view expected;
};

class FontFallbackTest : public FontLibraryTest,
                         public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FontFallbackTest, TakesEachGlyphFromTheFirstFontThatHasIt) {
    const FallbackCase& c = GetParam();
    // The lookup starts at c.font and moves to its fallback when the glyph is missing: '√' asked
    // of kUiFont comes back as kMathFont, while 'α' asked of kMathFont stays there.
    const Font* font = FontLibrary::Resolve(c.font, 24, c.codepoint);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetName(), c.expected);
    EXPECT_TRUE(font->HasGlyph(c.codepoint));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontFallbackTest,
    ::testing::Values(
        FallbackCase{"accent_in_noto", FontLibrary::kUiFont, U'ã', FontLibrary::kUiFont},
        FallbackCase{"root_from_dejavu", FontLibrary::kUiFont, U'√', FontLibrary::kMathFont},
        FallbackCase{"leq_from_dejavu", FontLibrary::kUiFont, U'≤', FontLibrary::kMathFont},
        FallbackCase{"bold_falls_back_bold", FontLibrary::kUiBoldFont, U'∞',
                     FontLibrary::kMathBoldFont},
        FallbackCase{"dejavu_own_glyph", FontLibrary::kMathFont, U'α', FontLibrary::kMathFont}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FontLibraryTest, GlyphNoFontHasStaysWithTheFirstFont) {
    // U+0E01 (Thai) is in neither family: the first font draws its box.
    const Font* font = FontLibrary::Resolve(FontLibrary::kUiFont, 24, U'\u0E01');
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetName(), FontLibrary::kUiFont);
    // Confirms that the font really lacks the glyph; otherwise the name check above would pass
    // without testing the fallback at all.
    EXPECT_FALSE(font->HasGlyph(U'\u0E01'));
}

TEST_F(FontLibraryTest, FallbackChainsMayLoopAndMayBeCleared) {
    // Noto <-> DejaVu loop by default; a glyph neither has must still end.
    EXPECT_NE(FontLibrary::Resolve(FontLibrary::kMathFont, 24, U'\u0E01'), nullptr);
    // Clearing the link ends the chain at the first font, so '√', which the default link takes to
    // kMathFont, now stays with kUiFont although that font cannot draw it.
    FontLibrary::SetFallback(FontLibrary::kUiFont, "");
    EXPECT_EQ(FontLibrary::GetFallback(FontLibrary::kUiFont), "");
    EXPECT_EQ(FontLibrary::Resolve(FontLibrary::kUiFont, 24, U'√')->GetName(),
              FontLibrary::kUiFont);
    // Reset restores the default links, which also keeps the cleared one from leaking into later
    // tests.
    FontLibrary::Reset();
    EXPECT_EQ(FontLibrary::GetFallback(FontLibrary::kUiFont), FontLibrary::kMathFont);
}

TEST_F(FontLibraryTest, MeasuresAreThoseOfTheFont) {
    const Font* font = FontLibrary::Get(FontLibrary::kUiFont, 40);
    ASSERT_NE(font, nullptr);
    const auto& x = font->GetMetrics(U'x');
    const auto& g = font->GetMetrics(U'g');
    EXPECT_GT(x.advance, 0);
    EXPECT_EQ(x.minY, 0);  // sits on the baseline
    EXPECT_LT(g.minY, 0);  // descends below it
    EXPECT_LT(x.maxY, font->GetAscent());
    EXPECT_GE(font->GetLineSkip(), font->GetAscent() + font->GetDescent());
}

TEST_F(FontLibraryTest, RasterisedGlyphInkMatchesItsMeasures) {
    const Font* font = FontLibrary::Get(FontLibrary::kUiFont, 40);
    for (char32_t c : {U'A', U'g', U'j', U'ã'}) {
        const engine::GlyphBitmap bitmap = font->Rasterize(c);
        const auto& m = font->GetMetrics(c);
        // The bounds start inside out so that the first inked pixel sets all four of them. The
        // right and bottom values are inclusive indices.
        int top = bitmap.height, bottom = -1, left = bitmap.width, right = -1;
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                if (bitmap.At(x, y) == 0) continue;
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        }
        // Ink rows and columns relative to the pen agree with the metrics to
        // a pixel (antialiasing may leave an edge row empty).
        EXPECT_NEAR(bitmap.originY - top, m.maxY, 1) << static_cast<int>(c);
        // Bitmap rows count downwards while metrics count upwards, hence the changed sign. The + 1
        // turns the last inked row into an edge: with originY 30 and ink down to row 37, 8 rows
        // lie below the baseline, which matches a minY of -8.
        EXPECT_NEAR(bottom + 1 - bitmap.originY, -m.minY, 1) << static_cast<int>(c);
        EXPECT_NEAR(left - bitmap.originX, m.minX, 1) << static_cast<int>(c);
        EXPECT_NEAR(right + 1 - bitmap.originX, m.maxX, 1) << static_cast<int>(c);
    }
    EXPECT_TRUE(font->Rasterize(U' ').Empty());
}

}  // namespace
