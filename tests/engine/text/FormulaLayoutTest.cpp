/*
 * Lays out text that mixes words with formulas between "\(" and "\)" and checks the glyphs, rules
 * and lines that result. The same string is often laid out or measured in two ways, with formula
 * text on and off or by TextLayouter and TextMeasure, and the two results must agree. Layout
 * coordinates grow downwards, so a larger baseline is lower on the page. Spaces take room but
 * leave no glyph, which is why the expected strings have none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/text/TextLayouter.h"
#include "engine/text/TextMeasure.h"
#include "engine/text/Utf8.h"
#include "tests/engine/text/TextTestBase.h"

namespace {

using engine::TextLayout;
using engine::TextLayouter;
using engine::TextMeasure;

class FormulaLayoutTest : public vorn::test::TextTest {
  protected:
    // Joins codepoints in glyph order, so it checks the order of emission as well as the
    // characters.
    static std::u32string Drawn(const TextLayout& layout) {
        std::u32string out;
        for (const auto& glyph : layout.glyphs) out += glyph.codepoint;
        return out;
    }
};

TEST_F(FormulaLayoutTest, TextWithoutMarkupTakesThePlainPathUnchanged) {
    // These hold dollars, a backslash, braces and scripts, but no "\(", so none of it may be read
    // as a formula. Positions are compared exactly because both settings must give the same
    // layout, not just a similar one.
    for (const std::string text : {"R$ 10,00", "Custa $5, ou $x^2$", "a\\b {c} x_1"}) {
        const TextLayout plain = TextLayouter::Layout(text, Plain(), 500, 100);
        const TextLayout formula = TextLayouter::Layout(text, Formula(), 500, 100);
        ASSERT_EQ(formula.glyphs.size(), plain.glyphs.size()) << text;
        for (std::size_t i = 0; i < plain.glyphs.size(); ++i) {
            EXPECT_EQ(formula.glyphs[i].codepoint, plain.glyphs[i].codepoint);
            EXPECT_EQ(formula.glyphs[i].x, plain.glyphs[i].x);
            EXPECT_EQ(formula.glyphs[i].font, plain.glyphs[i].font);
        }
        EXPECT_TRUE(formula.rules.empty());
        EXPECT_TRUE(formula.strokes.empty());
        std::u32string expected;
        for (char32_t c : engine::Utf8::Decode(text)) {
            if (c != U' ') expected += c;
        }
        EXPECT_EQ(Drawn(formula), expected) << text;
    }
}

TEST_F(FormulaLayoutTest, MarkupShowsAsWrittenWhenFormulaTextIsOff) {
    const TextLayout layout = TextLayouter::Layout("\\(x^2\\)", Plain(), 500, 100);
    EXPECT_EQ(Drawn(layout), U"\\(x^2\\)");
}

TEST_F(FormulaLayoutTest, FormulaSitsOnTheLineBaselineAndGrowsTheLine) {
    const auto settings = Formula(32);
    const TextLayout layout = TextLayouter::Layout(
        "Calcule \\(\\frac{a+b}{2}\\) para \\(a_1 = 3\\)", settings, 1000, 200);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& line = layout.lines[0];
    EXPECT_GT(line.height, TextMeasure::LineHeight(settings));
    ASSERT_EQ(layout.rules.size(), 1u);
    // The rule stands above the baseline (on the axis), the numerator above
    // it and the denominator below the baseline.
    const auto& rule = layout.rules[0];
    EXPECT_LT(rule.y + rule.height, line.baseline);
    EXPECT_GT(rule.y, line.top);
    // Inside the fraction the numerator's glyphs come before the denominator's, so it reads
    // "a+b2", with no glyph for the bar, which is a rule.
    EXPECT_EQ(Drawn(layout), U"Calculea+b2paraa1=3");
    const auto& c = layout.glyphs[0];
    EXPECT_EQ(c.baseline, line.baseline);
    for (const auto& glyph : layout.glyphs) {
        // Each of these characters marks one place in this text: '2' is just in the denominator,
        // '+' in the numerator and 'p' at the start of "para". Changing the sample text can break
        // that.
        if (glyph.codepoint == U'2') {
            EXPECT_GT(glyph.baseline, line.baseline);  // denominator
        } else if (glyph.codepoint == U'+') {
            EXPECT_LT(glyph.baseline, rule.y);  // numerator
        } else if (glyph.codepoint == U'p') {
            EXPECT_EQ(glyph.baseline, line.baseline);
        }
    }
}

TEST_F(FormulaLayoutTest, PlainLinesAroundAFormulaKeepTheirHeight) {
    const auto settings = Formula();
    const float line = TextMeasure::LineHeight(settings);
    const TextLayout layout =
        TextLayouter::Layout("um\n\\(\\frac{1}{2}\\)\ntrês", settings, 500, 500);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(layout.lines[0].height, line);
    EXPECT_GT(layout.lines[1].height, line);
    EXPECT_EQ(layout.lines[2].height, line);
    // Tops add up the real heights, so the third line starts below the tall one and not at twice
    // the plain line height.
    EXPECT_EQ(layout.lines[2].top, layout.lines[1].top + layout.lines[1].height);
    // Measuring must count the taller line too, or a box sized by PreferredHeight would be too
    // short for its own text.
    EXPECT_EQ(TextMeasure::PreferredHeight("um\n\\(\\frac{1}{2}\\)\ntrês", settings, 500),
              layout.contentHeight);
}

TEST_F(FormulaLayoutTest, AFormulaIsNeverBrokenAcrossLines) {
    const auto settings = Formula();
    const std::string text = "Resolva \\(a + b + c + d + e\\) já";
    const float formulaWidth = TextMeasure::PreferredWidth("\\(a + b + c + d + e\\)", settings);
    // The rectangle is 10 units narrower than the formula, so the formula cannot fit. It still
    // gets a line of its own between "Resolva" and "já", and the overflow does not count as a
    // broken word.
    const TextLayout layout = TextLayouter::Layout(text, settings, formulaWidth - 10.f, 500);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_FALSE(layout.brokeWord);
    EXPECT_EQ(layout.lines[1].width, formulaWidth);  // wider than the rectangle, whole
    EXPECT_EQ(layout.lines[1].glyphCount, 9u);       // a + b + c + d + e
}

TEST_F(FormulaLayoutTest, PunctuationAfterAFormulaStaysWithIt) {
    const auto settings = Formula();
    // The widest of the three pieces sets the width, so each piece fits on a line by itself with
    // its comma included.
    const float width = std::max({TextMeasure::PreferredWidth("\\(x^2\\),", settings),
                                  TextMeasure::PreferredWidth("Seja", settings),
                                  TextMeasure::PreferredWidth("então", settings)});
    const TextLayout layout = TextLayouter::Layout("Seja \\(x^2\\), então", settings, width, 500);
    ASSERT_EQ(layout.lines.size(), 3u);
    // Equality with the measured "\(x^2\)," shows that the comma is on the formula's line and not
    // at the start of the next.
    EXPECT_EQ(layout.lines[1].width, TextMeasure::PreferredWidth("\\(x^2\\),", settings));
}

TEST_F(FormulaLayoutTest, UnbalancedMarkupKeepsAllTheText) {
    // The first formula closes while a brace is still open and the second has no close, so
    // everything from the first "\(" is drawn as typed, delimiters included.
    const std::string text = "Seja \\(\\frac{1}{2\\) e \\(x";
    const TextLayout layout = TextLayouter::Layout(text, Formula(), 2000, 100);
    std::u32string expected;
    for (char32_t c : engine::Utf8::Decode(text)) {
        if (c != U' ') expected += c;
    }
    EXPECT_EQ(Drawn(layout), expected);
}

TEST_F(FormulaLayoutTest, EmptyFormulaTakesNoRoom) {
    // The neighbours must meet as they do in "ab": an empty formula adds no width and no spacing
    // at its sides.
    EXPECT_EQ(TextMeasure::PreferredWidth("a\\(\\)b", Formula()),
              TextMeasure::PreferredWidth("ab", Formula()));
}

}  // namespace
