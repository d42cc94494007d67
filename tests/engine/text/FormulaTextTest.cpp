/*
 * Checks how a string is cut into plain and math segments at "\(" and "\)". Split drops the
 * delimiters of a math segment, but leaves them in the text when the formula is malformed.
 * HasMarkup answers the simpler question of whether an opening occurs.
 */
#include "engine/text/FormulaText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::FormulaText;
using engine::TextSegment;
using Kind = TextSegment::Kind;

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<TextSegment> expected;
};

class FormulaSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FormulaSplitTest, SplitsPlainAndMath) {
    // Comparing whole vectors covers the count and order of segments as well as the kind and text
    // of each.
    EXPECT_EQ(FormulaText::Split(GetParam().text), GetParam().expected);
}

// A doubled backslash inside math is one escape: in \(a\\)b\) the second backslash is already
// used, so the ")" after it does not close and the math is a\\)b. A malformed formula turns the
// rest of the input plain, so in \(a\) e \(\frac{1}{2\) e \(b\) even the well-formed \(b\) stays
// text. Counting braces is not enough, since "}{" has equal numbers but closes before it opens.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaSplitTest,
    ::testing::Values(
        SplitCase{"empty", "", {}},
        SplitCase{"price_is_one_plain_run", "R$ 10,00", {{Kind::Plain, "R$ 10,00"}}},
        SplitCase{
            "dollars_never_open_math", "Custa $5 ou $x^2$", {{Kind::Plain, "Custa $5 ou $x^2$"}}},
        SplitCase{
            "backslashes_outside_stay", "a\\b \\frac{1}{2}", {{Kind::Plain, "a\\b \\frac{1}{2}"}}},
        SplitCase{"only_math", "\\(x^2\\)", {{Kind::Math, "x^2"}}},
        SplitCase{"math_inside_words",
                  "Calcule \\(\\frac{a+b}{2}\\) para \\(a_1 = 3\\).",
                  {{Kind::Plain, "Calcule "},
                   {Kind::Math, "\\frac{a+b}{2}"},
                   {Kind::Plain, " para "},
                   {Kind::Math, "a_1 = 3"},
                   {Kind::Plain, "."}}},
        SplitCase{"adjacent_formulas", "\\(a\\)\\(b\\)", {{Kind::Math, "a"}, {Kind::Math, "b"}}},
        SplitCase{
            "empty_math", "x\\(\\)y", {{Kind::Plain, "x"}, {Kind::Math, ""}, {Kind::Plain, "y"}}},
        SplitCase{"price_next_to_math",
                  "R$ 10,00 \\(\\times 3\\)",
                  {{Kind::Plain, "R$ 10,00 "}, {Kind::Math, "\\times 3"}}},
        SplitCase{"escaped_backslash_does_not_close", "\\(a\\\\)b\\)", {{Kind::Math, "a\\\\)b"}}},
        SplitCase{"escaped_braces_are_balanced", "\\(\\{x\\}\\)", {{Kind::Math, "\\{x\\}"}}},
        SplitCase{"missing_close_is_plain_from_the_open",
                  "Ache \\(x^2 + 1",
                  {{Kind::Plain, "Ache \\(x^2 + 1"}}},
        SplitCase{"unbalanced_braces_are_plain_from_the_open",
                  "\\(a\\) e \\(\\frac{1}{2\\) e \\(b\\)",
                  {{Kind::Math, "a"}, {Kind::Plain, " e \\(\\frac{1}{2\\) e \\(b\\)"}}},
        SplitCase{"closing_brace_first_is_unbalanced", "\\(}{\\)", {{Kind::Plain, "\\(}{\\)"}}},
        SplitCase{"lone_close_is_plain", "a \\) b", {{Kind::Plain, "a \\) b"}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FormulaTextTest, HasMarkupOnlyWithAnOpening) {
    EXPECT_FALSE(FormulaText::HasMarkup("R$ 10,00 e $5"));
    EXPECT_FALSE(FormulaText::HasMarkup("x^2 \\frac{1}{2}"));
    // An opening without a close still counts, so a true result does not promise that Split will
    // return a math segment.
    EXPECT_TRUE(FormulaText::HasMarkup("\\(x"));
}

TEST(FormulaTextTest, PlainAndMathTogetherKeepEveryCharacter) {
    // Joining the segments back (with their delimiters) gives the input.
    for (const std::string text : {"a \\(x\\) b \\(y", "\\(}\\) \\(z\\)", "R$ \\(1\\)$"}) {
        std::string joined;
        for (const TextSegment& segment : FormulaText::Split(text)) {
            // Math segments get their delimiters back here; plain ones still hold theirs. In the
            // second sample the stray "}" leaves one plain segment, which must include \(z\)
            // unchanged.
            joined += segment.kind == Kind::Math ? "\\(" + segment.text + "\\)" : segment.text;
        }
        EXPECT_EQ(joined, text);
    }
}

}  // namespace
