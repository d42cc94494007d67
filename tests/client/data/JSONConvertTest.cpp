/*
 * Pins down what a JSON node gives when it is read as a string, number, bool, list, map or colour.
 * One table sends nodes of each kind through the whole set of conversions, and the later tests
 * look closer at truncation, NaN, colours and the templated As. A conversion that does not fit the
 * node's kind gives a neutral value such as 0 or Black; the tested exception is a map that lacks a
 * colour key, which throws. The last test settles what a lookup gives when it finds nothing, since
 * chained reads depend on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "client/data/JSON.h"
#include "engine/math/Color.h"

using namespace vorn;

namespace {

TEST(JSONConvert, EveryKindConvertsAsTheTableSays) {
    struct Case {
        const char* name;
        JSON node;
        // nullopt means the node has no string at all, which differs from an empty string. Str
        // cannot express that, so the loop expects "" from it in both cases.
        std::optional<std::string> asString;
        // A LONG keeps only its low 32 bits here, so 4294967297 (2^32 + 1) reads as 1. A DOUBLE is
        // clamped instead: 1e300 gives INT32_MAX.
        std::int32_t asInt;
        std::int64_t asLong;
        double asDouble;
        // A string is true whatever it says, even "" and "false", and a container is true even
        // when empty. Numbers are false only at zero.
        bool asBool;
        bool hasList;
        bool hasMap;
    } cases[] = {
        {"null node", JSON(), std::nullopt, 0, 0, 0, false, false, false},
        {"null reference", JSON(nullptr), std::nullopt, 0, 0, 0, false, false, false},
        {"unreadable", JSON::Parse("{oops"), std::nullopt, 0, 0, 0, false, false, false},
        // Digits in a string are not a number.
        {"SRT 12", JSON("12"), "12", 0, 0, 0, true, false, false},
        {"SRT empty", JSON(""), "", 0, 0, 0, true, false, false},
        {"SRT false", JSON("false"), "false", 0, 0, 0, true, false, false},
        {"LONG 2^32+1", JSON(std::int64_t{4294967297}), "4294967297", 1, 4294967297, 4294967297.0,
         true, false, false},
        {"LONG -5", JSON(-5), "-5", -5, -5, -5.0, true, false, false},
        {"LONG 0", JSON(0), "0", 0, 0, 0, false, false, false},
        {"DOUBLE 2.5", JSON(2.5), "2.5", 2, 2, 2.5, true, false, false},
        {"DOUBLE -2.5", JSON(-2.5), "-2.5", -2, -2, -2.5, true, false, false},
        {"DOUBLE 0", JSON(0.0), "0", 0, 0, 0, false, false, false},
        {"DOUBLE 1e300", JSON(1e300), "1.0E+300", INT32_MAX, INT64_MAX, 1e300, true, false, false},
        {"DOUBLE -1e300", JSON(-1e300), "-1.0E+300", INT32_MIN, INT64_MIN, -1e300, true, false,
         false},
        {"BOOL true", JSON(true), "true", 0, 0, 0, true, false, false},
        {"BOOL false", JSON(false), "false", 0, 0, 0, false, false, false},
        {"empty LIST", JSON::List(), "[]", 0, 0, 0, true, true, false},
        {"LIST", JSON::Parse("[1,2]"), "[1,2]", 0, 0, 0, true, true, false},
        {"empty DICT", JSON::Dict(), "{}", 0, 0, 0, true, false, true},
        {"DICT2", JSON::Rec({{"a", 1}}), R"({"a":1})", 0, 0, 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.node.AsString(), c.asString);
        EXPECT_EQ(c.node.Str(), c.asString.value_or(""));
        EXPECT_EQ(c.node.AsInt(), c.asInt);
        EXPECT_EQ(c.node.AsLong(), c.asLong);
        EXPECT_EQ(c.node.AsDouble(), c.asDouble);
        EXPECT_EQ(c.node.AsFloat(), static_cast<float>(c.asDouble));
        EXPECT_EQ(c.node.AsBool(), c.asBool);
        EXPECT_EQ(c.node.AsList() != nullptr, c.hasList);
        EXPECT_EQ(c.node.AsMap() != nullptr, c.hasMap);
        // Maps are left out because AsColor throws on a map without the colour keys, and none of
        // the maps in the table has them.
        if (!c.node.IsMap()) {
            EXPECT_EQ(c.node.AsColor(), engine::Color::Black());
        }
    }
}

TEST(JSONConvert, StringsAreRawAndNumbersTruncateTowardZero) {
    const JSON doc = JSON::Parse(R"({"s":"a\"b\u00e7","d":[2.99,-2.99,0.5]})");
    EXPECT_EQ(doc["s"].Str(), "a\"bç");
    EXPECT_EQ(doc["s"].ToString(), R"("a\"b\u00e7")");
    EXPECT_EQ(doc["d"][0].AsInt(), 2);
    // Rounding down would give -3 for -2.99; truncation gives -2.
    EXPECT_EQ(doc["d"][1].AsLong(), -2);
    EXPECT_FALSE(JSON(0.0).AsBool());
    // The test for zero is made on the double itself. Through an integer, 0.5 would become 0 and
    // read as false.
    EXPECT_TRUE(doc["d"][2].AsBool());
    // NaN has no integer: 0, but it is not zero either.
    const JSON nan(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(nan.AsInt(), 0);
    EXPECT_EQ(nan.AsLong(), 0);
    EXPECT_TRUE(nan.AsBool());
}

TEST(JSONConvert, ColourNeedsAllFourKeys) {
    const JSON c = JSON::Parse(R"({"r":1,"g":0.5,"b":0,"a":0.25,"extra":true})");
    // The channels may mix LONG (1, 0) and DOUBLE (0.5, 0.25) nodes, and the unrelated key is
    // ignored.
    EXPECT_EQ(c.AsColor(), (engine::Color{1.f, 0.5f, 0.f, 0.25f}));
    // A missing alpha does not default to opaque: the lookup throws.
    EXPECT_THROW(JSON::Parse(R"({"r":1,"g":1,"b":1})").AsColor(), std::out_of_range);
    EXPECT_EQ(JSON::Parse("[1,1,1,1]").AsColor(), engine::Color::Black());
    EXPECT_EQ(JSON(nullptr).AsColor(), engine::Color::Black());
}

TEST(JSONConvert, AsPicksTheConversionByType) {
    const JSON doc = JSON::Parse(R"({"n":4294967297,"d":1.5,"s":"x","l":[1],"m":{"k":1}})");
    EXPECT_EQ(doc["n"].As<int>(), 1);
    EXPECT_EQ(doc["n"].As<std::int64_t>(), 4294967297);
    EXPECT_EQ(doc["d"].As<double>(), 1.5);
    EXPECT_EQ(doc["d"].As<float>(), 1.5f);
    EXPECT_EQ(doc["d"].As<int>(), 1);
    EXPECT_EQ(doc["s"].As<std::string>(), "x");
    // Asking for an optional keeps "no string" apart from "", which plain std::string could not
    // do.
    EXPECT_EQ(doc["missing"].As<std::optional<std::string>>(), std::nullopt);
    EXPECT_TRUE(doc["s"].As<bool>());
    EXPECT_EQ(doc["l"].As<JSONList>().size(), 1u);
    // Unlike AsList, which gives a null pointer for a wrong kind, As gives an empty list.
    EXPECT_TRUE(doc["s"].As<JSONList>().empty());
    EXPECT_EQ(doc["m"].As<JSONMap>().size(), 1u);
    // As<JSON> hands back the same node, not a copy, so a change through it would reach the
    // document.
    EXPECT_EQ(doc["m"].As<JSON>().node(), doc["m"].node());
}

TEST(JSONConvert, MissingChildrenReadAsFreshDetachedNullNodes) {
    const JSON doc = JSON::Parse(R"({"a":[1]})");
    // In order: an absent key, an index past the end, a negative index, a key on a list, an index
    // on a map, a null key, and a lookup on a null reference.
    for (const JSON& missing : {doc["nope"], doc["a"][1], doc["a"][-1], doc["a"]["k"], doc[0],
                                doc[static_cast<const char*>(nullptr)], JSON(nullptr)["x"]}) {
        // The result is a real node of type NULL_, not a null reference, so a further lookup or
        // conversion on it still works.
        EXPECT_FALSE(missing.IsNullRef());
        EXPECT_EQ(missing.type(), JSONTYPE::NULL_);
        EXPECT_TRUE(missing.parent().IsNullRef());
        EXPECT_EQ(missing.ToString(), "null");
    }
    // Fresh each time: changing one changes neither the document nor the next.
    const JSON first = doc["nope"];
    first.SetJsonStr(R"({"x":1})");
    EXPECT_EQ(first.ToString(), R"({"x":1})");
    EXPECT_TRUE(doc["nope"].IsNull());
    EXPECT_FALSE(doc.HasKey("nope"));
    EXPECT_EQ(doc.ToString(), R"({"a":[1]})");
}

}  // namespace
