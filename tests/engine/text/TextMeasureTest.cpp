/*
 * Checks text widths, heights and line breaks, mostly by asking the measurer and the layouter the
 * same question and comparing answers. Expected values are built from font metrics or from the
 * measured width of another string, so they hold for whatever font the fixture loads. A table
 * covers wrapping; the other tests cover spaces, broken words, empty text, a missing font and
 * repeated measuring.
 */
#include "engine/text/TextMeasure.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/Font.h"
#include "engine/text/TextLayouter.h"
#include "engine/text/Utf8.h"
#include "tests/engine/text/TextTestBase.h"

namespace {

using engine::FontLibrary;
using engine::TextMeasure;

class TextMeasureTest : public vorn::test::TextTest {};

TEST_F(TextMeasureTest, OneLineWidthGrowsWithEachCharacter) {
    const auto settings = Plain();
    const std::string text = "Você acertou 7 de 10!";
    float previous = 0.f;
    std::size_t pos = 0;
    // Next moves pos past one whole code point, so the prefix never ends inside a multi-byte
    // letter such as the one in "Você".
    while (pos < text.size()) {
        engine::Utf8::Next(text, pos);
        const float width = TextMeasure::PreferredWidth(text.substr(0, pos), settings);
        // Looking at one byte is enough: in UTF-8 the bytes of a multi-byte letter are all above
        // 0x7F and can't be mistaken for a space.
        if (text[pos - 1] == ' ') {
            EXPECT_EQ(width, previous) << "trailing spaces take no width";
        } else {
            EXPECT_GT(width, previous) << text.substr(0, pos);
        }
        previous = width;
    }
}

TEST_F(TextMeasureTest, WidthIsTheSumOfAdvancesAndGrowsWithSize) {
    const engine::Font* font = FontLibrary::Get(FontLibrary::kUiFont, 24);
    float sum = 0.f;
    // The u32string drops the literal's terminating zero. Looping over the bare literal would add
    // a fourth advance to the sum.
    for (char32_t c : std::u32string(U"ção")) sum += font->GetMetrics(c).advance;
    sum += font->GetKerning(U'ç', U'ã') + font->GetKerning(U'ã', U'o');
    EXPECT_EQ(TextMeasure::PreferredWidth("ção", Plain(24)), sum);
    // Doubling the size should about double the width, but advances needn't scale exactly, so 1.8
    // leaves some slack.
    EXPECT_GT(TextMeasure::PreferredWidth("ção", Plain(48)), 1.8f * sum);
    // An accented letter is one glyph, not a letter and a mark.
    EXPECT_EQ(TextMeasure::PreferredWidth("é", Plain()),
              static_cast<float>(font->GetMetrics(U'é').advance));
}

TEST_F(TextMeasureTest, LineHeightIsTheFontsLineSkip) {
    auto settings = Plain(30);
    const float skip = static_cast<float>(FontLibrary::Get(settings.style.font, 30)->GetLineSkip());
    EXPECT_EQ(TextMeasure::LineHeight(settings), skip);
    settings.lineSpacing = 1.5f;
    EXPECT_EQ(TextMeasure::LineHeight(settings), 1.5f * skip);
    // Two lines at 1.5 times the skip make 3 skips: the spacing factor applies to the last line as
    // well.
    EXPECT_EQ(TextMeasure::PreferredHeight("a\nb", settings, 1000), 3.f * skip);
}

struct WrapCase {
    const char* name;
    const char* text;
    // The width: that of this text on one line, plus `extra` pixels.
    const char* widthOf;
    float extra;
    std::size_t lines;
};

class TextWrapTest : public TextMeasureTest, public ::testing::WithParamInterface<WrapCase> {};

// Both entry points must agree on the number of lines, the measurer through its height and the
// layouter through its count.
TEST_P(TextWrapTest, WrappedHeightCountsLines) {
    const WrapCase& c = GetParam();
    const auto settings = Plain();
    // Taking the width from a measured string puts the limit right at the edge: an extra of 0 must
    // still fit, and -1 must not.
    const float width = TextMeasure::PreferredWidth(c.widthOf, settings) + c.extra;
    const float line = TextMeasure::LineHeight(settings);
    EXPECT_EQ(TextMeasure::PreferredHeight(c.text, settings, width), c.lines * line);
    const auto measure =
        engine::TextLayouter::MeasureAt(c.text, settings, settings.style.size, width);
    EXPECT_EQ(measure.lineCount, c.lines);
    EXPECT_LE(measure.width, width);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapTest,
    ::testing::Values(WrapCase{"two_words_fit_exactly", "casa casa casa", "casa casa", 0.f, 2},
                      WrapCase{"one_pixel_short", "casa casa casa", "casa casa", -1.f, 3},
                      WrapCase{"everything_fits", "casa casa casa", "casa casa casa", 0.f, 1},
                      WrapCase{"hard_newlines", "um\ndois\ntrês", "um dois três", 0.f, 3},
                      WrapCase{"crlf_is_one_break", "um\r\ndois", "um dois", 0.f, 2},
                      WrapCase{"blank_line_counts", "um\n\ndois", "um dois", 0.f, 3},
                      WrapCase{"trailing_newline_adds_a_line", "um\n", "um", 0.f, 2},
                      WrapCase{"spaces_at_the_wrap_vanish", "casa      casa", "casa", 0.f, 2},
                      WrapCase{"long_word_broken_by_characters", "aaaaaaaaaa", "aaaa", 0.f, 3},
                      WrapCase{"long_word_after_a_short_one", "a aaaaaaaaaa", "aaaa", 0.f, 4}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextMeasureTest, PricesBreakAtSpacesButNotAtNonBreakingOnes) {
    const auto settings = Plain();
    // One pixel less than the whole text needs, so it has to break somewhere.
    const float width = TextMeasure::PreferredWidth("R$ 10,00", settings) - 1.f;
    const auto spaced = engine::TextLayouter::Layout("R$ 10,00", settings, width, 1000);
    ASSERT_EQ(spaced.lines.size(), 2u);
    EXPECT_FALSE(spaced.brokeWord);
    EXPECT_EQ(spaced.lines[1].glyphCount, 5u);  // "10,00"
    const auto joined = engine::TextLayouter::Layout("R$\u00A010,00", settings, width, 1000);
    EXPECT_TRUE(joined.brokeWord);  // one word, so only broken when nothing else helps
}

TEST_F(TextMeasureTest, EmptyTextHasNoLines) {
    EXPECT_EQ(TextMeasure::PreferredWidth("", Plain()), 0.f);
    // Unlike "um\n", where the newline opens a second line, an empty string doesn't even count as
    // one blank line.
    EXPECT_EQ(TextMeasure::PreferredHeight("", Plain(), 100), 0.f);
}

TEST_F(TextMeasureTest, WordLongerThanTheWidthIsBrokenIntoFittingLines) {
    const auto settings = Plain();
    const float width = TextMeasure::PreferredWidth("Parale", settings);
    const auto layout =
        engine::TextLayouter::Layout("Paralelepípedo grande", settings, width, 1000);
    EXPECT_TRUE(layout.brokeWord);
    // Fourteen letters in lines about six letters wide need at least three; the exact count
    // depends on the letters' widths.
    ASSERT_GE(layout.lines.size(), 3u);
    std::size_t glyphs = 0;
    for (const auto& line : layout.lines) {
        EXPECT_LE(line.width, width);
        EXPECT_GT(line.glyphCount, 0u);
        glyphs += line.glyphCount;
    }
    // 14 letters plus 6. The space between the words isn't counted, and a letter lost or repeated
    // at a break would change the sum.
    EXPECT_EQ(glyphs, 20u);  // every letter is drawn once
}

TEST_F(TextMeasureTest, EvenOneCharacterWiderThanTheWidthTakesALine) {
    // Neither W fits in one pixel, so each gets a line of its own. A line has to take at least one
    // character, or breaking would make no progress.
    const auto measure = engine::TextLayouter::MeasureAt("WW", Plain(), 24, 1.f);
    EXPECT_EQ(measure.lineCount, 2u);
    EXPECT_TRUE(measure.brokeWord);
}

TEST_F(TextMeasureTest, LeadingSpacesStayAtTheStartOfAParagraphOnly) {
    const auto settings = Plain();
    EXPECT_GT(TextMeasure::PreferredWidth("   a", settings),
              TextMeasure::PreferredWidth("a", settings));
    const float width = TextMeasure::PreferredWidth("casa", settings);
    const auto layout = engine::TextLayouter::Layout("casa   casa", settings, width, 1000);
    ASSERT_EQ(layout.lines.size(), 2u);
    // Equal to the width of the bare word, so the three spaces left nothing at the start of the
    // second line.
    EXPECT_EQ(layout.lines[1].width, width);
}

TEST_F(TextMeasureTest, MeasuringIsDeterministicAndNeedsNoWindow) {
    // This program never opens a window or starts SDL's video: fonts alone
    // answer. The same questions give the same answers, also after the
    // fonts are reopened.
    const auto settings = Formula();
    const std::string text = "Quanto é \\(\\frac{1}{2} + x^2\\)? Responda em até 10 segundos.";
    const float width = TextMeasure::PreferredWidth(text, settings);
    const float height = TextMeasure::PreferredHeight(text, settings, 200);
    // The first pass repeats the questions with the fonts already in use, the later ones after a
    // reset. The folder is set again each time, so the next pass and the line height after the
    // loop can find the fonts.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TextMeasure::PreferredWidth(text, settings), width);
        EXPECT_EQ(TextMeasure::PreferredHeight(text, settings, 200), height);
        FontLibrary::Reset();
        FontLibrary::SetFolder(std::string(VORN_SOURCE_DIR) + "/assets/fonts");
    }
    EXPECT_GT(height, 2.f * TextMeasure::LineHeight(settings));
}

TEST_F(TextMeasureTest, MissingFontMeasuresNothing) {
    auto settings = Plain();
    settings.style.font = "NoSuchFont";
    EXPECT_EQ(TextMeasure::PreferredWidth("abc", settings), 0.f);
    EXPECT_EQ(TextMeasure::PreferredHeight("abc", settings, 100), 0.f);
    // Zero is also the answer for empty text, so the reported error is what tells a missing font
    // apart.
    EXPECT_FALSE(errors.empty());
}

}  // namespace
