/*
 * Counts hits, misses and stored glyphs to show when GlyphCache rasterises and when it reuses a
 * bitmap. It is driven both through TextRasterizer::Render and by direct calls to Get.
 */
#include "engine/text/GlyphCache.h"

#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayouter.h"
#include "engine/text/TextRasterizer.h"
#include "tests/engine/text/TextTestBase.h"

namespace {

using engine::FontLibrary;
using engine::GlyphCache;

class GlyphCacheTest : public vorn::test::TextTest {};

TEST_F(GlyphCacheTest, DrawingAgainRasterisesNothing) {
    GlyphCache cache;
    const auto layout = engine::TextLayouter::Layout("banana ação", Plain(), 400, 60);
    engine::TextRasterizer::Render(layout, engine::Color::Black(), &cache);
    // Distinct glyphs: b a n ç ã o (spaces are not drawn).
    EXPECT_EQ(cache.GetMisses(), 6u);
    EXPECT_EQ(cache.GetSize(), 6u);
    // "banana ação" has 10 drawn glyphs, 6 of them distinct, so 4 repeats are already hits during
    // the first render.
    EXPECT_EQ(cache.GetHits(), layout.glyphs.size() - 6u);

    const std::size_t hits = cache.GetHits();
    // The colour changes on purpose: it is not part of the key, so the second render finds every
    // glyph.
    engine::TextRasterizer::Render(layout, engine::Color::White(), &cache);
    EXPECT_EQ(cache.GetMisses(), 6u);
    EXPECT_EQ(cache.GetHits(), hits + layout.glyphs.size());
}

TEST_F(GlyphCacheTest, KeysOnFontSizeAndCodepoint) {
    GlyphCache cache;
    const engine::Font* small = FontLibrary::Get(FontLibrary::kUiFont, 20);
    const engine::Font* large = FontLibrary::Get(FontLibrary::kUiFont, 40);
    const engine::Font* bold = FontLibrary::Get(FontLibrary::kUiBoldFont, 20);
    const int smallHeight = cache.Get(*small, U'a').height;
    EXPECT_GT(cache.Get(*large, U'a').height, smallHeight);
    cache.Get(*bold, U'a');
    cache.Get(*small, U'b');
    // The four keys are small 'a', large 'a', bold 'a' and small 'b'; each differs from the others
    // in font, size or codepoint.
    EXPECT_EQ(cache.GetMisses(), 4u);
    EXPECT_EQ(cache.Get(*small, U'a').height, smallHeight);
    EXPECT_EQ(cache.GetHits(), 1u);
}

TEST_F(GlyphCacheTest, StartsAfreshPastItsLimitAndOnClear) {
    GlyphCache cache(3);
    const engine::Font* font = FontLibrary::Get(FontLibrary::kUiFont, 20);
    for (char32_t c : {U'a', U'b', U'c'}) cache.Get(*font, c);
    EXPECT_EQ(cache.GetSize(), 3u);
    // The fourth glyph exceeds the limit of 3. The cache drops all it holds instead of one entry,
    // then stores 'd', which leaves a size of 1.
    cache.Get(*font, U'd');
    EXPECT_EQ(cache.GetSize(), 1u);
    cache.Clear();
    EXPECT_EQ(cache.GetSize(), 0u);
    // Clear resets the counters along with the entries.
    EXPECT_EQ(cache.GetMisses(), 0u);
}

}  // namespace
