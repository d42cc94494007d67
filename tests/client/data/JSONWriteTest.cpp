/*
 * Checks how JSON values become text and how that text reads back. Most tests build a node from a
 * native value and compare its kind and its ToString text, often with JSON::Serialize on the same
 * value, which must agree. Several then send the text through JSON::Parse, because a saved
 * document has to come back with the same kinds and values. A floating-point node holds the value
 * its text says, so digits beyond the written ones are already gone from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/data/JSON.h"
#include "engine/math/Color.h"

using namespace vorn;

namespace {

TEST(JSONWrite, StringsAreEscapedToPureAscii) {
    struct Case {
        std::string value;
        const char* text;
    } cases[] = {
        {"", R"("")"},
        {"plain / text", R"("plain / text")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x7f", R"("\u007f")"},
        {"ação", R"("a\u00e7\u00e3o")"},
        {"Ação É", R"("A\u00e7\u00e3o \u00c9")"},
        {"€", R"("\u20ac")"},
        {"😀 𝄞", R"("\ud83d\ude00 \ud834\udd1e")"},
        // Ill-formed UTF-8 becomes U+FFFD, in the text and in the value.
        {"a\xFF", R"("a\ufffd")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const JSON s(c.value);
        EXPECT_EQ(s.type(), JSONTYPE::SRT);
        EXPECT_EQ(s.ToString(), c.text);
        EXPECT_EQ(JSON::Serialize(c.value), c.text);
        // The text reads back to the value.
        EXPECT_EQ(JSON::Parse(s.ToString()).Str(), s.Str());
    }
    EXPECT_EQ(JSON("a\xFF").Str(), "a\xEF\xBF\xBD");
}

TEST(JSONWrite, DoublesUseTheGeneralFormatWith15Digits) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.0001, "0.0001"},
        {0.00001, "1.0E-05"},
        {1.5e-7, "1.5E-07"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1.0E+15"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {1e16, "1.0E+16"},
        {6.02214076e23, "6.02214076E+23"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
        {0.0, "0"},
        {-0.0, "-0.0"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    // Plain notation runs from 0.0001 up to 15 integer digits: 123456789012345 stays plain, while
    // 1e15 has 16 digits and takes an exponent. A one-digit mantissa gets ".0", as in 1.0E+15.
    // JSON has no infinity or NaN, so both are written as null, yet their nodes keep the kind
    // DOUBLE.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const JSON d(c.value);
        EXPECT_EQ(d.type(), JSONTYPE::DOUBLE);
        EXPECT_EQ(d.ToString(), c.text);
        EXPECT_EQ(JSON::Serialize(c.value), c.text);
    }
    // The value itself is what the text says.
    EXPECT_EQ(JSON(1.0 / 3).AsDouble(), 0.333333333333333);
}

// What the app writes (a saved document) it must read back as the same
// double, exponent forms included; the reader takes "1E-05" as the integer 0.
TEST(JSONWrite, WrittenDoublesReadBackAsTheSameValue) {
    for (double value : {1e-5, -1e-78, 1e16, -1e28, 1.5e-7, 6.02214076e23, 0.1, 2.5, 1e15}) {
        SCOPED_TRACE(value);
        const JSON read = JSON::Parse(JSON(value).ToString());
        EXPECT_EQ(read.type(), JSONTYPE::DOUBLE);
        // The comparison is with the built node and not with the raw value, since building it may
        // already round to 15 digits.
        EXPECT_EQ(read.AsDouble(), JSON(value).AsDouble());
    }
}

// "-0" would read back as the integer 0: a negative zero keeps its point,
// alone, in a container and as a float, and survives being written again.
TEST(JSONWrite, NegativeZeroReadsBackAsANegativeZeroDouble) {
    const JSON values[] = {JSON(-0.0), JSON(-0.0f)};
    for (const JSON& value : values) {
        SCOPED_TRACE(value.ToString());
        EXPECT_EQ(value.ToString(), "-0.0");
        const JSON read = JSON::Parse(value.ToString());
        EXPECT_EQ(read.type(), JSONTYPE::DOUBLE);
        EXPECT_TRUE(std::signbit(read.AsDouble()));
        // UpdateJson writes the text anew from the parsed value, so the sign must live in the
        // double and not just in the old text.
        EXPECT_EQ(read.UpdateJson(), "-0.0");
    }
    const JSON list = JSON::Parse(JSON::Serialize(std::vector<double>{-0.0, 0.0}));
    EXPECT_EQ(list.ToString(), "[-0.0,0]");
    EXPECT_TRUE(std::signbit(list[0].AsDouble()));
    // Positive zero is written without a point, so it comes back as a LONG beside the DOUBLE.
    EXPECT_EQ(list[1].type(), JSONTYPE::LONG);
}

TEST(JSONWrite, FloatsUseSevenDigitsAndBecomeTheDoubleTheirTextSays) {
    struct Case {
        float value;
        const char* text;
        double asDouble;
    } cases[] = {
        {0.1f, "0.1", 0.1},
        {1.f / 3, "0.3333333", 0.3333333},
        {16777216.f, "1.677722E+07", 16777220.0},
        {1e-5f, "1.0E-05", 1e-5},
        {255.f, "255", 255.0},
    };
    // The double comes from the seven-digit text and not from widening the float: 16777216 is
    // written as 1.677722E+07, so AsDouble gives 16777220.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const JSON f(c.value);
        EXPECT_EQ(f.type(), JSONTYPE::DOUBLE);
        EXPECT_EQ(f.ToString(), c.text);
        EXPECT_EQ(f.AsDouble(), c.asDouble);
        EXPECT_EQ(f.UpdateJson(), c.text);  // re-written the same way
        EXPECT_EQ(JSON::Serialize(c.value), c.text);
    }
}

TEST(JSONWrite, IntegersAndBooleans) {
    EXPECT_EQ(JSON(0).ToString(), "0");
    EXPECT_EQ(JSON(-42).ToString(), "-42");
    EXPECT_EQ(JSON(INT32_MIN).ToString(), "-2147483648");
    EXPECT_EQ(JSON(INT64_MAX).ToString(), "9223372036854775807");
    // INT64_MAX is the largest unsigned value taken; one more has no signed 64-bit form and throws
    // instead of wrapping to a negative number.
    EXPECT_EQ(JSON(std::uint64_t{INT64_MAX}).AsLong(), INT64_MAX);
    EXPECT_EQ(JSON(std::size_t{7}).type(), JSONTYPE::LONG);
    EXPECT_THROW(JSON(std::uint64_t{INT64_MAX} + 1), std::out_of_range);
    EXPECT_EQ(JSON(true).ToString(), "true");
    EXPECT_EQ(JSON(false).type(), JSONTYPE::BOOL);
    EXPECT_EQ(JSON::Serialize(12), "12");
}

TEST(JSONWrite, RecordsKeepTheOrderTheyAreWrittenIn) {
    const std::string pin = "ABC123";
    // Rec makes a DICT2, a kind apart from the DICT that Dict makes below, though both are written
    // as JSON objects.
    const JSON rec = JSON::Rec(
        {{"pin", pin}, {"n", 5}, {"ok", true}, {"none", nullptr}, {"z", 0.5}, {"a", "ç"}});
    EXPECT_EQ(rec.type(), JSONTYPE::DICT2);
    EXPECT_EQ(rec.ToString(),
              R"({"pin":"ABC123","n":5,"ok":true,"none":null,"z":0.5,"a":"\u00e7"})");
    // The same key twice: first position, last value.
    EXPECT_EQ(JSON::Rec({{"a", 1}, {"b", 2}, {"a", 3}}).ToString(), R"({"a":3,"b":2})");

    const JSON dict = JSON::Dict({{"k", JSON::List({1, "two", JSON::List()})}});
    EXPECT_EQ(dict.type(), JSONTYPE::DICT);
    EXPECT_EQ(dict.ToString(), R"({"k":[1,"two",[]]})");
    EXPECT_EQ(JSON::Dict().ToString(), "{}");
    EXPECT_EQ(JSON::List().type(), JSONTYPE::LIST);
    // Children of a literal know their container.
    EXPECT_EQ(dict["k"].parent().node(), dict.node());
    EXPECT_EQ(dict["k"][1].parent().node(), dict["k"].node());
}

TEST(JSONWrite, NativeContainers) {
    EXPECT_EQ(JSON(std::vector<int>{1, 2, 3}).ToString(), "[1,2,3]");
    EXPECT_EQ(JSON(std::vector<std::string>{"a", "b"}).ToString(), R"(["a","b"])");
    EXPECT_EQ(JSON(std::vector<std::vector<int>>{{1}, {}}).ToString(), "[[1],[]]");
    // A vector of bool hands out proxy objects instead of bool references, so it needs a check of
    // its own.
    EXPECT_EQ(JSON(std::vector<bool>{true, false}).ToString(), "[true,false]");
    // std::map iterates in key order, so "a" comes first although "b" was given first.
    EXPECT_EQ(JSON(std::map<std::string, int>{{"b", 2}, {"a", 1}}).ToString(), R"({"a":1,"b":2})");
    // One key only, because an unordered_map has no fixed order to compare with.
    EXPECT_EQ(JSON(std::unordered_map<std::string, int>{{"only", 1}}).ToString(), R"({"only":1})");
    // JSONMap keeps insertion order, so "z" stays before "a", unlike in the std::map above.
    JSONMap ordered;
    ordered.insert("z", JSON(1));
    ordered.insert("a", JSON("x"));
    const JSON fromMap(ordered);
    EXPECT_EQ(fromMap.type(), JSONTYPE::DICT);
    EXPECT_EQ(fromMap.ToString(), R"({"z":1,"a":"x"})");
    EXPECT_EQ(JSON::Serialize(std::vector<double>{0.5, 1e16}), "[0.5,1.0E+16]");
}

TEST(JSONWrite, ColourIsARecordOfFourFloats) {
    const engine::Color c{0.1f, 0.2f, 0.3f, 1.f};
    const JSON j(c);
    EXPECT_EQ(j.type(), JSONTYPE::DICT2);
    EXPECT_EQ(j.ToString(), R"({"r":0.1,"g":0.2,"b":0.3,"a":1})");
    EXPECT_EQ(j.AsColor(), c);
    // Alpha 1 is written as "1" and parses as a LONG, so AsColor has to take whole numbers as well
    // as doubles for the colour to come back equal.
    EXPECT_EQ(JSON::Parse(j.ToString()).AsColor(), c);
}

TEST(JSONWrite, NoWhitespaceAnywhere) {
    const JSON doc = JSON::Parse("{ \"a\" : [ 1 , { \"b\" : \"x y\" } ] ,\n\t\"c\" : null }");
    // Spaces between tokens go; the one inside "x y" is part of the value and stays.
    EXPECT_EQ(doc.UpdateJson(), R"({"a":[1,{"b":"x y"}],"c":null})");
}

TEST(JSONWrite, AnUnreadableNodeIsWrittenAsNullInsideItsContainer) {
    // Its own text stays what it was given, but a container never takes it:
    // the container's text must stay valid JSON.
    const JSON garbage = JSON::Parse("not json");
    const JSON list = JSON::List();
    // The list is const and still takes the child: Add changes the node behind the handle, not the
    // handle itself.
    list.Add(garbage);
    EXPECT_EQ(list.ToString(), "[null]");
    const JSON map = JSON::Dict();
    map.Set("g", garbage);
    EXPECT_EQ(map.ToString(), R"({"g":null})");
    EXPECT_EQ(garbage.ToString(), "not json");
}

}  // namespace
