/*
 * Checks where a layout places lines and glyphs in a rectangle, and which font size it picks when
 * asked to fit. Each test takes settings from the shared fixture, changes the few that matter,
 * runs the layouter and compares the result with numbers worked out from line heights and font
 * metrics. No pixel positions are written down, so the checks follow the font. Tables cover
 * alignment, truncation and best fit, while single tests cover overflow, the baseline and the
 * fallback size.
 */
#include "engine/text/TextLayouter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/text/Font.h"
#include "engine/text/TextMeasure.h"
#include "tests/engine/text/TextTestBase.h"

namespace {

using engine::HorizontalAlign;
using engine::TextLayouter;
using engine::TextMeasure;
using engine::VerticalAlign;

class TextLayoutTest : public vorn::test::TextTest {};

struct AlignCase {
    const char* name;
    HorizontalAlign horizontal;
    VerticalAlign vertical;
    // Where the free room goes: 0 all after, 0.5 split, 1 all before.
    float xShare;
    float yShare;
};

// Takes the layout fixture as its base and adds only the parameter interface, because
// TestWithParam would bring in a second ::testing::Test base.
class TextAlignTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

// Two lines of different text show that the vertical share applies to the block as a whole and the
// horizontal share to each line by itself.
TEST_P(TextAlignTest, PlacesEachLineInTheRectangle) {
    const AlignCase& c = GetParam();
    auto settings = Plain();
    settings.horizontalAlign = c.horizontal;
    settings.verticalAlign = c.vertical;
    const float width = 300.f;
    const float height = 200.f;
    const auto layout =
        TextLayouter::Layout("Alinhamento\ncom duas linhas", settings, width, height);
    // Must stop the test on failure, since both lines are indexed below.
    ASSERT_EQ(layout.lines.size(), 2u);
    const float line = TextMeasure::LineHeight(settings);
    EXPECT_EQ(layout.contentHeight, 2.f * line);
    // The free height times the share, rounded to a whole pixel. If a line were 30 high, Middle
    // would give .5 * (200 - 60) = 70 for the first top and 100 for the second.
    EXPECT_EQ(layout.lines[0].top, std::round(c.yShare * (height - 2.f * line)));
    EXPECT_EQ(layout.lines[1].top, layout.lines[0].top + line);
    for (const auto& placed : layout.lines) {
        // Uses the line's own width, so a short line is centred in the rectangle and not against
        // the longer one.
        EXPECT_EQ(placed.x, std::round(c.xShare * (width - placed.width)));
        // Glyphs start at the line's left edge and sit on its baseline.
        const auto& first = layout.glyphs[placed.firstGlyph];
        EXPECT_EQ(first.x, placed.x);
        EXPECT_EQ(first.baseline, placed.baseline);
        EXPECT_GT(placed.baseline, placed.top);
        EXPECT_LT(placed.baseline, placed.top + placed.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextAlignTest,
    ::testing::Values(
        AlignCase{"top_left", HorizontalAlign::Left, VerticalAlign::Top, 0, 0},
        AlignCase{"top_center", HorizontalAlign::Center, VerticalAlign::Top, .5f, 0},
        AlignCase{"top_right", HorizontalAlign::Right, VerticalAlign::Top, 1, 0},
        AlignCase{"middle_left", HorizontalAlign::Left, VerticalAlign::Middle, 0, .5f},
        AlignCase{"middle_center", HorizontalAlign::Center, VerticalAlign::Middle, .5f, .5f},
        AlignCase{"middle_right", HorizontalAlign::Right, VerticalAlign::Middle, 1, .5f},
        AlignCase{"bottom_left", HorizontalAlign::Left, VerticalAlign::Bottom, 0, 1},
        AlignCase{"bottom_center", HorizontalAlign::Center, VerticalAlign::Bottom, .5f, 1},
        AlignCase{"bottom_right", HorizontalAlign::Right, VerticalAlign::Bottom, 1, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextLayoutTest, BaselineSitsAtTheFontsAscentBelowTheTop) {
    const auto settings = Plain(40);
    const auto* font = engine::FontLibrary::Get(settings.style.font, 40);
    const auto layout = TextLayouter::Layout("Ág", settings, 500, 100);
    ASSERT_EQ(layout.lines.size(), 1u);
    // The line skip can exceed ascent plus descent, and half of that surplus goes above the text,
    // rounded to a whole pixel. A skip of 48 with ascent 38 and descent 6 would give a lead of 2
    // and a baseline at 40.
    const float lead =
        std::round(0.5f * (font->GetLineSkip() - font->GetAscent() - font->GetDescent()));
    EXPECT_EQ(layout.lines[0].baseline, lead + font->GetAscent());
}

TEST_F(TextLayoutTest, OverflowKeepsLinesWhole) {
    auto settings = Plain();
    settings.horizontalOverflow = engine::HorizontalOverflow::Overflow;
    const auto layout = TextLayouter::Layout("uma frase longa demais", settings, 50, 100);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_GT(layout.lines[0].width, 50.f);
    // The measuring call has to agree with the layout: with overflow on, a width of 50 causes no
    // wrap, so the height stays at one line.
    EXPECT_EQ(TextMeasure::PreferredHeight("uma frase longa demais", settings, 50),
              TextMeasure::LineHeight(settings));
}

struct TruncateCase {
    const char* name;
    // The rectangle's height as a multiple of the line height, which keeps the cases independent
    // of the font's pixel size.
    float heightInLines;
    std::size_t kept;
    bool truncated;
};

class TextTruncateTest : public TextLayoutTest,
                         public ::testing::WithParamInterface<TruncateCase> {};

// The text has four lines, so `truncated` is expected whenever fewer than four are kept.
TEST_P(TextTruncateTest, KeepsTheLinesThatFitWhole) {
    const TruncateCase& c = GetParam();
    auto settings = Plain();
    settings.verticalOverflow = engine::VerticalOverflow::Truncate;
    const float height = c.heightInLines * TextMeasure::LineHeight(settings);
    const auto layout = TextLayouter::Layout("um\ndois\ntrês\nquatro", settings, 300, height);
    EXPECT_EQ(layout.lines.size(), c.kept);
    EXPECT_EQ(layout.truncated, c.truncated);
    // The content height still counts all four lines after some are dropped, so it tells how much
    // room the text wanted, not how much was used.
    EXPECT_EQ(layout.contentHeight, 4.f * TextMeasure::LineHeight(settings));
    std::size_t glyphs = 0;
    for (const auto& line : layout.lines) glyphs += line.glyphCount;
    EXPECT_EQ(layout.glyphs.size(), glyphs);  // nothing drawn from dropped lines
}

INSTANTIATE_TEST_SUITE_P(Cases, TextTruncateTest,
                         ::testing::Values(TruncateCase{"all_fit", 4.f, 4, false},
                                           TruncateCase{"two_and_a_half", 2.5f, 2, true},
                                           TruncateCase{"exactly_one", 1.f, 1, true},
                                           TruncateCase{"first_line_is_always_kept", 0.3f, 1,
                                                        true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextLayoutTest, VerticalOverflowDrawsPastTheRectangle) {
    auto settings = Plain();
    settings.verticalAlign = VerticalAlign::Bottom;
    // Three lines need more than 30 pixels, so the free room is negative. Bottom alignment puts
    // all of it before the text, which pushes the first top above zero.
    const auto layout = TextLayouter::Layout("um\ndois\ntrês", settings, 300, 30);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_LT(layout.lines[0].top, 0.f);
    EXPECT_FALSE(layout.truncated);
}

struct BestFitCase {
    const char* name;
    const char* text;
    float width;
    float height;
};

// Each case names a text and a box, not a size, because the right size depends on the font's
// metrics.
class TextBestFitTest : public TextLayoutTest, public ::testing::WithParamInterface<BestFitCase> {};

// The test measures again at the chosen size and at the next one up, which proves the choice
// without repeating the search.
TEST_P(TextBestFitTest, PicksTheLargestSizeThatFits) {
    const BestFitCase& c = GetParam();
    // The style's own size, 12, isn't expected back: with best fit on, the result is checked only
    // against the range 8 to 60.
    auto settings = Plain(12);
    settings.bestFit = true;
    settings.bestFitMin = 8;
    settings.bestFitMax = 60;
    const auto layout = TextLayouter::Layout(c.text, settings, c.width, c.height);
    const int size = layout.fontSize;
    ASSERT_GE(size, settings.bestFitMin);
    ASSERT_LE(size, settings.bestFitMax);
    // A broken word counts as not fitting, even when the pieces stay inside the box. Otherwise a
    // long word could be split at a large size instead of shrinking.
    const auto fits = [&](int s) {
        const auto m = TextLayouter::MeasureAt(c.text, settings, s, c.width);
        return !m.brokeWord && m.height <= c.height && m.width <= c.width;
    };
    EXPECT_TRUE(fits(size));
    // At the maximum there is no larger size to try: a short text in a big box may well fit at 61
    // too.
    if (size < settings.bestFitMax) {
        EXPECT_FALSE(fits(size + 1));
    }
    EXPECT_LE(layout.contentHeight, c.height);
    EXPECT_FALSE(layout.brokeWord);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBestFitTest,
    ::testing::Values(BestFitCase{"short_in_a_big_box_hits_the_max", "Sim", 400, 200},
                      BestFitCase{"question_in_a_button", "Qual é a capital do Brasil?", 200, 80},
                      BestFitCase{"long_word_shrinks_rather_than_breaks", "Paralelepípedo", 120,
                                  200},
                      BestFitCase{"two_lines", "Verdadeiro\nFalso", 300, 70}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextLayoutTest, BestFitFallsBackToTheMinimum) {
    auto settings = Plain();
    settings.bestFit = true;
    settings.bestFitMin = 10;
    settings.bestFitMax = 30;
    // Five by five pixels is too little at size 10 as well. The minimum is returned all the same,
    // so a caller can't take the returned size as proof that the text fits.
    const auto layout = TextLayouter::Layout("nada cabe aqui", settings, 5, 5);
    EXPECT_EQ(layout.fontSize, 10);
}

TEST_F(TextLayoutTest, BestFitGrowsWithTheRectangle) {
    auto settings = Plain();
    settings.bestFit = true;
    settings.bestFitMin = 6;
    settings.bestFitMax = 80;
    int previous = 0;
    // Each width doubles the one before, which makes a strictly larger size a fair demand. It also
    // needs the results to stay below the maximum until the last step, since two widths that both
    // reached 80 would be equal and fail.
    for (float width : {60.f, 120.f, 240.f, 480.f}) {
        const int size = TextLayouter::Layout("Resposta certa!", settings, width, 300).fontSize;
        EXPECT_GT(size, previous) << width;
        previous = size;
    }
}

}  // namespace
