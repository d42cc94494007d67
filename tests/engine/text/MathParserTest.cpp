/*
 * Parses formula source with MathParser::Parse and compares the resulting tree with an expected
 * one. Describe turns a tree into a short string so that the table cases stay readable, while
 * separate tests look at the spacing classes directly. Malformed input must still give a tree that
 * keeps the text as symbols, and very deep nesting must not exhaust the stack.
 */
#include "engine/text/MathParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using engine::MathClass;
using engine::MathNode;
using engine::MathParser;
using Kind = MathNode::Kind;

// A compact picture of a tree: [row], frac(n,d), scripts(base^sup_sub),
// sqrt[index](radicand), text(words), "~" for a space; symbols as drawn.
std::string Describe(const MathNode& node) {
    switch (node.kind) {
        case Kind::Row: {
            std::string out = "[";
            // A row shows its brackets even when it has no children, so "[]" stands for an empty
            // one, such as the missing base in "^2".
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                if (i) out += " ";
                out += Describe(node.children[i]);
            }
            return out + "]";
        }
        case Kind::Symbol:
            return node.text;
        case Kind::Text:
            return "text(" + node.text + ")";
        case Kind::Fraction:
            return "frac(" + Describe(node.children[0]) + "," + Describe(node.children[1]) + ")";
        case Kind::Scripts: {
            std::string out = "scripts(" + Describe(node.children[0]);
            // Child positions are fixed: 0 is the base, 1 the superscript and 2 the subscript. The
            // flags tell which of them count, so "a_1" has its index at child 2 although it has no
            // superscript. This is also why "x_i^2" and "x^2_i" print alike.
            if (node.hasSuperscript) out += "^" + Describe(node.children[1]);
            if (node.hasSubscript) out += "_" + Describe(node.children[2]);
            return out + ")";
        }
        case Kind::Radical:
            // The index is child 1 but is printed first, as it is written in the source; the
            // radicand is child 0.
            return "sqrt" + (node.hasIndex ? Describe(node.children[1]) : std::string()) + "(" +
                   Describe(node.children[0]) + ")";
        case Kind::Space:
            return "~";
    }
    // Reached just for a kind that matches no case above, so a mismatch would show as "?" in the
    // failed comparison.
    return "?";
}

struct ParseCase {
    const char* name;
    const char* math;
    const char* expected;
};

class MathParseTest : public ::testing::TestWithParam<ParseCase> {};

// The outermost brackets in each expected string are the row that Parse returns, present even
// around a single atom.
TEST_P(MathParseTest, BuildsTheTree) {
    EXPECT_EQ(Describe(MathParser::Parse(GetParam().math)), GetParam().expected);
}

// An unbraced argument is one character or one command: "x^10" raises the 1 and leaves the 0
// beside it, while "x^{10}" raises a row of both. Commands that lack arguments become symbols
// spelled as typed. In "\sqrt[3{x}" the index has no closing bracket, so "[" itself becomes the
// radicand and the 3 and the group follow as separate atoms. "\left." leaves a symbol with no
// text, which is why that expected string starts with a blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, MathParseTest,
    ::testing::Values(ParseCase{"power", "x^2", "[scripts(x^2)]"},
                      ParseCase{"power_takes_one_character", "x^10", "[scripts(x^1) 0]"},
                      ParseCase{"braced_power", "x^{10}", "[scripts(x^[1 0])]"},
                      ParseCase{"index", "a_1", "[scripts(a_1)]"},
                      ParseCase{"braced_index", "a_{n+1}", "[scripts(a_[n + 1])]"},
                      ParseCase{"index_and_power", "x_i^2", "[scripts(x^2_i)]"},
                      ParseCase{"power_and_index", "x^2_i", "[scripts(x^2_i)]"},
                      ParseCase{"double_power_nests", "x^2^3", "[scripts(scripts(x^2)^3)]"},
                      ParseCase{"script_without_base", "^2", "[scripts([]^2)]"},
                      ParseCase{"script_without_argument", "x^", "[x ^]"},
                      ParseCase{"command_as_script", "90^\\circ", "[9 scripts(0^∘)]"},
                      ParseCase{"fraction", "\\frac{a+b}{2}", "[frac([a + b],[2])]"},
                      ParseCase{"fraction_short_arguments", "\\frac12", "[frac(1,2)]"},
                      ParseCase{"root", "\\sqrt{16}", "[sqrt([1 6])]"},
                      ParseCase{"cube_root", "\\sqrt[3]{27}", "[sqrt[3]([2 7])]"},
                      ParseCase{"greek", "\\alpha+\\Delta", "[α + Δ]"},
                      ParseCase{"minus_is_the_minus_sign", "a-b", "[a − b]"},
                      ParseCase{"spaces_are_ignored", "E = m c ^ 2", "[E = m scripts(c^2)]"},
                      ParseCase{"thin_space", "x\\,dx", "[x ~ d x]"},
                      ParseCase{"text_keeps_spaces", "\\text{m por s}", "[text(m por s)]"},
                      ParseCase{"text_unescapes", "\\text{50\\% {a}}", "[text(50% a)]"},
                      ParseCase{"percent", "50\\%", "[5 0 %]"},
                      ParseCase{"left_right", "\\left(x\\right)", "[( x )]"},
                      ParseCase{"invisible_fence", "\\left.x\\right|", "[ x |]"},
                      ParseCase{"braces_group", "{a}{b}", "[[a] [b]]"},
                      ParseCase{"escaped_braces", "\\{x\\}", "[{ x }]"},
                      ParseCase{"unknown_command_stays_as_written", "\\foo{x}+1", "[\\foo{x} + 1]"},
                      ParseCase{"unknown_command_alone", "a\\bar b", "[a \\bar b]"},
                      ParseCase{"fraction_without_arguments", "\\frac", "[\\frac]"},
                      ParseCase{"fraction_with_one_argument", "\\frac{1}", "[\\frac [1]]"},
                      ParseCase{"root_without_radicand", "\\sqrt", "[\\sqrt]"},
                      ParseCase{"root_unclosed_index", "\\sqrt[3{x}", "[sqrt([) 3 [x]]"},
                      ParseCase{"left_without_delimiter", "\\left", "[\\left]"},
                      ParseCase{"backslash_at_end", "x\\", "[x \\]"},
                      ParseCase{"stray_closing_brace", "a}b", "[a } b]"},
                      ParseCase{"function_name", "\\sen x", "[sen x]"},
                      ParseCase{"typed_unicode", "α≤β", "[α ≤ β]"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MathParserTest, ClassesDecideSpacing) {
    const MathNode row = MathParser::Parse("a+b=c\\leq d\\sum\\sin(x),;");
    std::vector<MathClass> classes;
    for (const MathNode& child : row.children) classes.push_back(child.mathClass);
    // One entry per child, in source order: each command such as \leq or \sin makes a single
    // child. The parenthesis opens and closes as two children, and the comma and semicolon at the
    // end are both punctuation.
    const std::vector<MathClass> expected = {
        MathClass::Ordinary,    MathClass::Binary,     MathClass::Ordinary, MathClass::Relation,
        MathClass::Ordinary,    MathClass::Relation,   MathClass::Ordinary, MathClass::Operator,
        MathClass::Operator,    MathClass::Open,       MathClass::Ordinary, MathClass::Close,
        MathClass::Punctuation, MathClass::Punctuation};
    EXPECT_EQ(classes, expected);
    // Children 7 and 8 are \sum and \sin. Both are operators, but just the sum is marked to be
    // drawn large; a function name keeps the text size.
    EXPECT_TRUE(row.children[7].large);
    EXPECT_FALSE(row.children[8].large);
}

TEST(MathParserTest, CommaBetweenDigitsIsDecimal) {
    const MathNode decimal = MathParser::Parse("3,14");
    // Child 1 is the comma. Between 3 and 1 it is ordinary, so it gets no list spacing; between
    // letters it separates items.
    EXPECT_EQ(decimal.children[1].mathClass, MathClass::Ordinary);
    const MathNode list = MathParser::Parse("a,b");
    EXPECT_EQ(list.children[1].mathClass, MathClass::Punctuation);
}

TEST(MathParserTest, DeepNestingNeitherCrashesNorLosesText) {
    // Describe calls itself for each level of the tree, so this also fails if the parser builds a
    // tree too deep to walk.
    const std::string braces = std::string(5000, '{') + "x" + std::string(5000, '}');
    const std::string described = Describe(MathParser::Parse(braces));
    EXPECT_NE(described.find('x'), std::string::npos);

    std::string roots;
    // Without braces each \sqrt takes the next one as its radicand, so every repeat adds a level
    // until the parser stops nesting.
    for (int i = 0; i < 5000; ++i) roots += "\\sqrt";
    roots += "{y}";
    const std::string rootsDescribed = Describe(MathParser::Parse(roots));
    EXPECT_NE(rootsDescribed.find('y'), std::string::npos);
    // Describe prints a parsed root as "sqrt" without a backslash, so finding one proves that some
    // commands were kept as symbols.
    EXPECT_NE(rootsDescribed.find("\\sqrt"), std::string::npos);  // the deepest stay as written

    std::string powers = "x";
    for (int i = 0; i < 5000; ++i) powers += "^x";
    const std::string powersDescribed = Describe(MathParser::Parse(powers));
    // One base and 5000 powers make 5001 letters. Counting them catches text dropped where nesting
    // stops, which looking for a single 'x' would miss.
    EXPECT_EQ(std::count(powersDescribed.begin(), powersDescribed.end(), 'x'), 5001);
}

}  // namespace
