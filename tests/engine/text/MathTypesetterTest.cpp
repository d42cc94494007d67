/*
 * Typesets formulas into trees of MathBox and checks sizes, positions and spacing through
 * relations between boxes instead of fixed pixels. Coordinates grow upwards from the baseline, so
 * a box reaches from y - descent to y + ascent. Typeset returns a row whose children are the
 * atoms; tests pick one out with Atom and reach its parts by role with Find. Later tables check
 * the room between atoms and that no character is lost.
 */
#include "engine/text/MathTypesetter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/text/Font.h"
#include "engine/text/TextMeasure.h"
#include "engine/text/Utf8.h"
#include "tests/engine/text/TextTestBase.h"

namespace {

using engine::MathBox;
using engine::MathTypesetter;
using Role = MathBox::Role;

// At 40 the two smaller script sizes come out whole: 70 % is 28 and 50 % is 20.
constexpr int kSize = 40;

class MathTypesetterTest : public vorn::test::TextTest {
  protected:
    // style() is static because it is called here, while the fixture is still being built.
    MathTypesetterTest() : typesetter(style()) {}
    static engine::TextStyle style() {
        engine::TextStyle s;
        s.size = kSize;
        return s;
    }
    // The formula's only atom.
    MathBox Atom(const std::string& math) const {
        MathBox row = typesetter.Typeset(math);
        // This has to be an EXPECT, since ASSERT returns without a value and cannot be used in a
        // function that returns a box. The line below therefore has to cope with an empty row
        // itself.
        EXPECT_EQ(row.children.size(), 1u) << math;
        return row.children.empty() ? MathBox{} : row.children.front();
    }
    static std::u32string Drawn(const MathBox& box) {
        std::u32string out;
        // A box's own glyphs come first, then those of its children in order, so a fraction reads
        // numerator before denominator.
        for (const auto& glyph : box.glyphs) out += glyph.codepoint;
        for (const auto& child : box.children) out += Drawn(child);
        return out;
    }

    MathTypesetter typesetter;
};

TEST_F(MathTypesetterTest, FractionIsTallerThanALineAndItsRuleSitsOnTheAxis) {
    const MathBox fraction = Atom("\\frac{1}{2}");
    ASSERT_EQ(fraction.kind, MathBox::Kind::Fraction);
    EXPECT_GT(fraction.Height(), engine::TextMeasure::LineHeight(Plain(kSize)));
    ASSERT_EQ(fraction.rules.size(), 1u);
    const auto& rule = fraction.rules.front();
    const float axis = typesetter.Axis(kSize);
    // rule.y is the lower edge of the bar, so half its height is added to compare its middle with
    // the axis.
    EXPECT_NEAR(rule.y + 0.5f * rule.height, axis, 1.f);
    EXPECT_GT(axis, 0.2f * kSize);
    EXPECT_LT(axis, 0.4f * kSize);

    const MathBox* numerator = fraction.Find(Role::Numerator);
    const MathBox* denominator = fraction.Find(Role::Denominator);
    ASSERT_TRUE(numerator && denominator);
    // The numerator's lowest point must not be below the bar's upper edge; the next line checks
    // the same for the denominator's top and the bar's lower edge.
    EXPECT_GE(numerator->y - numerator->descent, rule.y + rule.height);  // clear of the rule
    EXPECT_LE(denominator->y + denominator->ascent, rule.y);
    // Centred over a rule that spans the wider part.
    EXPECT_NEAR(numerator->x + 0.5f * numerator->width, rule.x + 0.5f * rule.width, 0.5f);
    EXPECT_NEAR(denominator->x + 0.5f * denominator->width, rule.x + 0.5f * rule.width, 0.5f);
    EXPECT_GE(rule.width, std::max(numerator->width, denominator->width));
    EXPECT_EQ(numerator->size, kSize);  // display style: full-size parts
}

TEST_F(MathTypesetterTest, WiderPartSetsTheFractionsWidth) {
    const MathBox narrow = Atom("\\frac{1}{2}");
    const MathBox wide = Atom("\\frac{1}{2222}");
    // What remains after taking off the denominator is the margin at the sides. It must be equal
    // for "2" and "2222", so the fraction grows by just as much as its wider part.
    EXPECT_FLOAT_EQ(wide.width - wide.Find(Role::Denominator)->width,
                    narrow.width - narrow.Find(Role::Denominator)->width);
    EXPECT_GT(wide.Find(Role::Denominator)->width, narrow.Find(Role::Denominator)->width);
}

TEST_F(MathTypesetterTest, NestedFractionsShrink) {
    const MathBox outer = Atom("\\frac{\\frac{1}{2}}{3}");
    // The numerator is itself a row, so the inner fraction is its first child. The reference
    // points into outer, which has to stay alive while it is used.
    const MathBox& inner = outer.Find(Role::Numerator)->children.front();
    ASSERT_EQ(inner.kind, MathBox::Kind::Fraction);
    // The outer fraction keeps its parts at full size, so the first reduction shows in the parts
    // of the inner one.
    EXPECT_EQ(inner.Find(Role::Numerator)->size, typesetter.SizeAt(1));
    EXPECT_EQ(typesetter.SizeAt(1), 28);  // 70 %
    EXPECT_EQ(typesetter.SizeAt(2), 20);  // 50 %
}

TEST_F(MathTypesetterTest, PowerIsRaisedAndSmaller) {
    const MathBox scripts = Atom("x^2");
    ASSERT_EQ(scripts.kind, MathBox::Kind::Scripts);
    const MathBox* base = scripts.Find(Role::Base);
    const MathBox* sup = scripts.Find(Role::Superscript);
    ASSERT_TRUE(base && sup);
    EXPECT_EQ(scripts.Find(Role::Subscript), nullptr);
    EXPECT_EQ(sup->size, typesetter.SizeAt(1));
    EXPECT_GT(sup->y - sup->descent, 0.f);            // wholly above the baseline
    EXPECT_GT(sup->y + sup->ascent, base->ascent);    // reaching over the base
    EXPECT_LT(sup->Height(), base->Height() * 1.5f);  // digit vs x: yet smaller than full
    EXPECT_GE(sup->x, base->width);
    // The strict comparison asks for a little room beyond the base and the power, so that the next
    // atom does not touch the power.
    EXPECT_GT(scripts.width, base->width + sup->width);
}

TEST_F(MathTypesetterTest, IndexIsLoweredAndSmaller) {
    const MathBox scripts = Atom("a_1");
    const MathBox* sub = scripts.Find(Role::Subscript);
    ASSERT_NE(sub, nullptr);
    EXPECT_LT(sub->y, 0.f);
    EXPECT_LT(sub->y - sub->descent, 0.f);
    EXPECT_EQ(sub->size, typesetter.SizeAt(1));
    EXPECT_LT(sub->y + sub->ascent, scripts.Find(Role::Base)->ascent);
}

TEST_F(MathTypesetterTest, IndexAndPowerTogetherDoNotTouch) {
    const MathBox scripts = Atom("x_i^2");
    const MathBox* sup = scripts.Find(Role::Superscript);
    const MathBox* sub = scripts.Find(Role::Subscript);
    ASSERT_TRUE(sup && sub);
    // The lowest point of the power must stay above the highest point of the index.
    EXPECT_GT(sup->y - sup->descent, sub->y + sub->ascent);
    // Both scripts start at the same x, stacked one over the other, and not one after the other.
    EXPECT_EQ(sup->x, sub->x);
}

TEST_F(MathTypesetterTest, PowerOfATallBaseRisesWithIt) {
    // The height is read within one expression, while the temporary box still exists.
    const float plain = Atom("x^2").Find(Role::Superscript)->y;
    // The braces make the whole fraction the base, so the power has to clear a much taller box
    // than an x.
    const MathBox tall = Atom("{\\frac{1}{2}}^2");
    EXPECT_GT(tall.Find(Role::Superscript)->y, plain);
}

TEST_F(MathTypesetterTest, RootIsWiderThanItsRadicandAndFollowsItsHeight) {
    const MathBox root = Atom("\\sqrt{x}");
    ASSERT_EQ(root.kind, MathBox::Kind::Radical);
    const MathBox* radicand = root.Find(Role::Radicand);
    ASSERT_NE(radicand, nullptr);
    // The sign to the left of the radicand takes more than 0.4 of the size, which is 16 units
    // here.
    EXPECT_GT(root.width, radicand->width + 0.4f * kSize);
    EXPECT_GT(root.ascent, radicand->ascent);
    ASSERT_EQ(root.rules.size(), 1u);  // the bar over the radicand
    EXPECT_GE(root.rules[0].y, radicand->ascent);
    EXPECT_GE(root.rules[0].x + root.rules[0].width, radicand->x + radicand->width);
    ASSERT_FALSE(root.strokes.empty());

    // Measures the vertical extent of the hook's strokes. The start values are far outside any
    // real box, so a box without strokes gives a huge negative result and fails the comparison
    // below.
    const auto strokeHeight = [](const MathBox& box) {
        float low = 1e9f, high = -1e9f;
        for (const auto& s : box.strokes) {
            low = std::min({low, s.y0, s.y1});
            high = std::max({high, s.y0, s.y1});
        }
        return high - low;
    };
    const MathBox tall = Atom("\\sqrt{\\frac{1}{2}}");
    // The hook must stretch with its content. Comparing the strokes alone catches a sign that
    // stays short while the box around it grows.
    EXPECT_GT(strokeHeight(tall), strokeHeight(root) + tall.Find(Role::Radicand)->Height() * 0.4f);
    EXPECT_GT(tall.Height(), root.Height());
}

TEST_F(MathTypesetterTest, RootIndexIsSmallAndAboveTheHook) {
    const MathBox root = Atom("\\sqrt[3]{27}");
    const MathBox* index = root.Find(Role::Index);
    const MathBox* radicand = root.Find(Role::Radicand);
    ASSERT_TRUE(index && radicand);
    // The index skips the first reduction and uses the second, which is 20 at this size.
    EXPECT_EQ(index->size, typesetter.SizeAt(2));
    EXPECT_LT(index->x + index->width, radicand->x);
    EXPECT_GT(index->y, 0.f);
    // The radicand is the same in both, so the extra width comes from the index.
    EXPECT_GT(root.width, Atom("\\sqrt{27}").width);
}

TEST_F(MathTypesetterTest, ParenthesesGrowAroundFractionsOnly) {
    const MathBox small = typesetter.Typeset("(x)");
    ASSERT_EQ(small.children.size(), 3u);
    EXPECT_EQ(small.children[0].glyphs.at(0).scaleY, 1.f);

    // Typed parentheses and \left...\right must behave alike, and both give a flat row of three
    // children.
    for (const std::string math : {"(\\frac{1}{2})", "\\left(\\frac{1}{2}\\right)"}) {
        const MathBox row = typesetter.Typeset(math);
        ASSERT_EQ(row.children.size(), 3u) << math;
        const MathBox& open = row.children[0];
        const MathBox& fraction = row.children[1];
        const MathBox& close = row.children[2];
        EXPECT_GT(open.glyphs.at(0).scaleY, 1.f) << math;
        // Ascent and descent are checked apart because a fraction is not centred on the baseline;
        // a fence with enough total height could still leave one end uncovered.
        EXPECT_GE(open.ascent, fraction.ascent);
        EXPECT_GE(open.descent, fraction.descent);
        EXPECT_EQ(open.ascent, close.ascent);
        EXPECT_EQ(open.descent, close.descent);
    }
}

TEST_F(MathTypesetterTest, PowerOnAGrownParenthesisGrowsToo) {
    // The power binds to the closing parenthesis alone, so the third child is a scripts box with
    // ")" as its base. The growth has to reach into that base, and the power has to rise with it.
    const MathBox row = typesetter.Typeset("\\left(\\frac{1}{2}\\right)^2");
    ASSERT_EQ(row.children.size(), 3u);
    const MathBox& scripts = row.children[2];
    ASSERT_EQ(scripts.kind, MathBox::Kind::Scripts);
    EXPECT_GT(scripts.Find(Role::Base)->glyphs.at(0).scaleY, 1.f);
    EXPECT_GT(scripts.Find(Role::Superscript)->y, Atom("x^2").Find(Role::Superscript)->y);
}

// left and right are the two halves of math, typeset separately. What the whole is wider than
// their sum is the room between them.
struct SpacingCase {
    const char* name;
    const char* math;
    const char* left;
    const char* right;
    float ems;  // room added between the parts
};

class MathSpacingTest : public MathTypesetterTest,
                        public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(MathSpacingTest, AddsRoomByClass) {
    const SpacingCase& c = GetParam();
    const float parts = typesetter.Typeset(c.left).width + typesetter.Typeset(c.right).width;
    // For "a-b" the minus in the separate "-b" is a sign and gets no room, so the difference holds
    // the space on both sides: 8/18 of 40, about 17.78.
    EXPECT_NEAR(typesetter.Typeset(c.math).width - parts, c.ems * kSize, 0.01f) << c.math;
}

// After "=" a minus is a sign, so just the relation's 5/18 remains. The comma in "3,14" adds
// nothing, whereas the one in "a,b" adds 3/18, about 6.67 units.
INSTANTIATE_TEST_SUITE_P(
    Cases, MathSpacingTest,
    ::testing::Values(SpacingCase{"binary_minus", "a-b", "a", "-b", 8.f / 18},
                      SpacingCase{"relation", "a=b", "a", "=b", 5.f / 18},
                      SpacingCase{"unary_minus", "-b", "-", "b", 0.f},
                      SpacingCase{"minus_after_relation", "=-b", "=", "-b", 5.f / 18},
                      SpacingCase{"thin_space_command", "a\\,b", "a", "b", 3.f / 18},
                      SpacingCase{"quad", "a\\quad b", "a", "b", 1.f},
                      SpacingCase{"operator_name", "\\sen x", "\\sen", "x", 3.f / 18},
                      SpacingCase{"decimal_comma", "3,14", "3,", "14", 0.f},
                      SpacingCase{"list_comma", "a,b", "a,", "b", 3.f / 18},
                      SpacingCase{"spaces_typed_do_nothing", "a   b", "a", "b", 0.f}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MathTypesetterTest, ScriptsHaveNoMediumSpaces) {
    // The superscript is copied out in the same expression, before the temporary box that Atom
    // returned is destroyed.
    const MathBox sup = *Atom("x^{a+b}").Find(Role::Superscript);
    float glyphs = 0.f;
    for (const auto& child : sup.children) glyphs += child.width;
    // The row is exactly as wide as its children together, so the plus gets none of the room it
    // has at full size.
    EXPECT_FLOAT_EQ(sup.width, glyphs);
}

TEST_F(MathTypesetterTest, BigOperatorsAreLargerAndCentredOnTheAxis) {
    const MathBox sum = Atom("\\sum");
    ASSERT_EQ(sum.glyphs.size(), 1u);
    // The symbol is enlarged by taking it from a bigger font, not by stretching the glyph.
    EXPECT_GT(sum.glyphs[0].font->GetSize(), kSize);
    // Half of ascent minus descent is the height of the box's middle above the baseline: 30 and 6
    // would give 12.
    EXPECT_NEAR(0.5f * (sum.ascent - sum.descent), typesetter.Axis(kSize), 1.f);
}

TEST_F(MathTypesetterTest, TextUsesTheTextFontAndMathTheMathFont) {
    const MathBox row = typesetter.Typeset("x\\text{ por }y");
    ASSERT_EQ(row.children.size(), 3u);
    EXPECT_EQ(row.children[0].glyphs[0].font->GetName(), engine::FontLibrary::kMathFont);
    EXPECT_EQ(row.children[1].glyphs[0].font->GetName(), engine::FontLibrary::kUiFont);
    // The spaces inside \text are real glyphs of its box, so they appear here, unlike spaces typed
    // between atoms.
    EXPECT_EQ(Drawn(row), U"x por y");
}

struct KeepCase {
    const char* name;
    const char* math;
    const char32_t* drawn;
};

class MathKeepsTextTest : public MathTypesetterTest,
                          public ::testing::WithParamInterface<KeepCase> {};

TEST_P(MathKeepsTextTest, DrawsEveryCharacter) {
    // The u32string comparison reads the expected pointer as a null-terminated string, so contents
    // are compared and not addresses.
    EXPECT_EQ(Drawn(typesetter.Typeset(GetParam().math)), GetParam().drawn);
}

// Braces that merely group are not drawn, so "\frac{1}" shows as "\frac1", but an unknown command
// keeps its braces as part of the text. The hyphen in "b^2-4ac" is expected as the longer minus
// sign, a different codepoint.
INSTANTIATE_TEST_SUITE_P(Cases, MathKeepsTextTest,
                         ::testing::Values(KeepCase{"unknown_command", "\\foo{x}+1", U"\\foo{x}+1"},
                                           KeepCase{"fraction_missing_argument", "\\frac{1}",
                                                    U"\\frac1"},
                                           KeepCase{"symbols", "\\alpha\\leq\\infty", U"α≤∞"},
                                           KeepCase{"degrees", "90^\\circ", U"90∘"},
                                           KeepCase{"minus_sign", "b^2-4ac", U"b2−4ac"},
                                           KeepCase{"percent", "50\\%", U"50%"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MathTypesetterTest, DeepInputTypesets) {
    std::string powers = "x";
    // Each "^x" wraps the scripts before it. Both the typesetter and Drawn have to cope with the
    // depth, and the base plus 3000 powers must all be drawn.
    for (int i = 0; i < 3000; ++i) powers += "^x";
    const std::u32string drawn = Drawn(typesetter.Typeset(powers));
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), U'x'), 3001);
}

}  // namespace
