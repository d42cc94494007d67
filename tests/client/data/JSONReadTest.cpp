/*
 * Covers reading JSON text into a tree and writing it back: classifying numbers, escapes and
 * ill-formed UTF-8, unreadable text, repeated keys, parent links, and very deep or large input.
 * Parse keeps the text it was given until the first change and turns unreadable text into a null
 * node, while Deserialize gives compact text from the start and a null reference on failure. Many
 * tests therefore compare the text as given with the result of UpdateJson, which rewrites it from
 * the values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "client/data/JSON.h"

using namespace vorn;

namespace {

TEST(JSONRead, NumbersAreClassifiedByTheirText) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        JSONTYPE type;
        std::int64_t asLong;
        double asDouble;
        // The text after rewriting from the value, so 1.0 becomes 1 and a LONG that could not be
        // read becomes 0.
        const char* compact;
    } cases[] = {
        {"1.0", JSONTYPE::DOUBLE, 1, 1.0, "1"},
        {"1", JSONTYPE::LONG, 1, 1.0, "1"},
        {"2e3", JSONTYPE::LONG, 0, 0.0, "0"},
        {"2E+3", JSONTYPE::LONG, 0, 0.0, "0"},
        {"-7", JSONTYPE::LONG, -7, -7.0, "-7"},
        {"-0", JSONTYPE::LONG, 0, 0.0, "0"},
        {"0.5", JSONTYPE::DOUBLE, 0, 0.5, "0.5"},
        {"-2.5", JSONTYPE::DOUBLE, -2, -2.5, "-2.5"},
        {"1.5e3", JSONTYPE::DOUBLE, 1500, 1500.0, "1500"},
        {"1.5E-7", JSONTYPE::DOUBLE, 0, 1.5e-7, "1.5E-07"},
        {"9223372036854775807", JSONTYPE::LONG, INT64_MAX, 9223372036854775807.0,
         "9223372036854775807"},
        {"-9223372036854775808", JSONTYPE::LONG, INT64_MIN, -9223372036854775808.0,
         "-9223372036854775808"},
        {"9223372036854775808", JSONTYPE::LONG, 0, 0.0, "0"},
        {"123456789012345678901234567890", JSONTYPE::LONG, 0, 0.0, "0"},
        {"1E400", JSONTYPE::LONG, 0, 0.0, "0"},
        // A double keeps what its 15-digit text says.
        {"0.1234567890123456789", JSONTYPE::DOUBLE, 0, 0.123456789012346, "0.123456789012346"},
        {"123456789012345678.0", JSONTYPE::DOUBLE, 123456789012346000, 1.23456789012346e17,
         "1.23456789012346E+17"},
        {"1.0e-400", JSONTYPE::DOUBLE, 0, 0.0, "0"},
        // Too large for a double: infinity, which has no JSON text but null.
        {"1.0e400", JSONTYPE::DOUBLE, INT64_MAX, inf, "null"},
        {"-1.0e400", JSONTYPE::DOUBLE, INT64_MIN, -inf, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Inside a document and as a document of its own.
        const JSON doc = JSON::Parse("[" + std::string(c.text) + "]");
        const JSON inside = doc[0];
        const JSON alone = JSON::Parse(c.text);
        for (const JSON& n : {inside, alone}) {
            EXPECT_EQ(n.type(), c.type);
            EXPECT_EQ(n.AsLong(), c.asLong);
            EXPECT_EQ(n.AsDouble(), c.asDouble);
        }
        // A child has compact text from the start, so no UpdateJson is needed here as it is for
        // the node parsed alone.
        EXPECT_EQ(inside.ToString(), c.compact);
        EXPECT_EQ(doc.UpdateJson(), "[" + std::string(c.compact) + "]");
        EXPECT_EQ(alone.ToString(), c.text);  // a document keeps its text as given
        EXPECT_EQ(alone.UpdateJson(), c.compact);
    }
}

TEST(JSONRead, StringsAreUnescapedAndWrittenBackCompactly) {
    struct Case {
        const char* text;     // a JSON string as it may come
        // A std::string because one value begins with a zero byte; it is built with an explicit
        // length, as a C string would end there.
        std::string value;    // its UTF-8 value
        const char* compact;  // how it is written
    } cases[] = {
        {R"("plain")", "plain", R"("plain")"},
        {R"("a\/b")", "a/b", R"("a/b")"},
        {R"("\u0041\u00e7\u00E3")", "Aç\xC3\xA3", R"("A\u00e7\u00e3")"},
        {"\"ação\"", "ação", R"("a\u00e7\u00e3o")"},
        {R"("\ud83d\ude00")", "😀", R"("\ud83d\ude00")"},
        {"\"😀\"", "😀", R"("\ud83d\ude00")"},
        {R"("\"q\" \\ \b\f\n\r\t")", "\"q\" \\ \b\f\n\r\t", R"("\"q\" \\ \b\f\n\r\t")"},
        {R"("\u0000x")", std::string("\0x", 2), R"("\u0000x")"},
        {"\"\x7f\"", "\x7f", R"("\u007f")"},
        {R"("\u001f")", "\x1f", R"("\u001f")"},
        {"\"\xE2\x80\xA8\"", "\xE2\x80\xA8", R"("\u2028")"},
        // Escaped surrogates that do not pair read as U+FFFD.
        {R"("\ud800")", "\xEF\xBF\xBD", R"("\ufffd")"},
        {R"("\udc00x")", "\xEF\xBF\xBDx", R"("\ufffdx")"},
        {R"("\ud800\u0041")",
         "\xEF\xBF\xBD"
         "A",
         R"("\ufffdA")"},
        {R"("\ude00\ud83d")", "\xEF\xBF\xBD\xEF\xBF\xBD", R"("\ufffd\ufffd")"},
        // Ill-formed UTF-8: one U+FFFD per maximal ill-formed part.
        {"\"a\xFF"
         "b\"",
         "a\xEF\xBF\xBD"
         "b",
         R"("a\ufffdb")"},
        {"\"\xC3\"", "\xEF\xBF\xBD", R"("\ufffd")"},
        {"\"\xE0\x80\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", R"("\ufffd\ufffd\ufffd")"},
        {"\"\xED\xA0\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", R"("\ufffd\ufffd\ufffd")"},
        {"\"\xF0\x9F\x98\"", "\xEF\xBF\xBD", R"("\ufffd")"},
        {"\"\xEF\xBF\xBD\"", "\xEF\xBF\xBD", R"("\ufffd")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const JSON alone = JSON::Parse(c.text);
        const JSON doc = JSON::Parse(std::string("{\"k\":") + c.text + "}");
        // The same string serves as a key too, since keys go through the same unescaping and
        // escaping as values.
        const JSON key = JSON::Parse(std::string("{") + c.text + ":1}");
        ASSERT_EQ(alone.type(), JSONTYPE::SRT);
        EXPECT_EQ(alone.Str(), c.value);
        EXPECT_EQ(doc["k"].Str(), c.value);
        EXPECT_EQ(doc["k"].ToString(), c.compact);
        ASSERT_EQ(key.Count(), 1u);
        EXPECT_EQ(key.dict()->entry(0).first, c.value);
        EXPECT_EQ(key.UpdateJson(), std::string("{") + c.compact + ":1}");
        EXPECT_EQ(alone.UpdateJson(), c.compact);
        // The same inside longer text, at other offsets of the reader's
        // sixteen-byte scan.
        for (const std::size_t n : {7u, 15u, 16u, 17u, 31u}) {
            const std::string pad(n, 'x');
            // Drops the surrounding quotes so that the padding can go inside them. strlen is
            // enough because a zero byte appears in these texts only in its escaped form.
            const std::string inner(c.text + 1, std::strlen(c.text) - 2);
            const std::string compactInner(c.compact + 1, std::strlen(c.compact) - 2);
            // The letter x cannot continue a UTF-8 sequence or complete a surrogate pair, so a
            // cut-off sequence before the padding still reads as one U+FFFD.
            const JSON padded = JSON::Parse("{\"k\":\"" + pad + inner + pad + "\"}");
            EXPECT_EQ(padded["k"].Str(), pad + c.value + pad) << n;
            EXPECT_EQ(padded["k"].ToString(), "\"" + pad + compactInner + pad + "\"") << n;
        }
    }
    // A raw control character is refused wherever it stands.
    for (std::size_t at = 0; at < 40; ++at) {
        std::string text = "[\"" + std::string(40, 'y') + "\"]";
        // Index 2 skips the bracket and the quote, so the loop puts the control character at each
        // of the 40 places in the string.
        text[2 + at] = '\x01';
        EXPECT_EQ(JSON::Parse(text).type(), JSONTYPE::NULL_) << at;
    }
}

TEST(JSONRead, EmptyAndNullTextsGiveANullNode) {
    for (const JSON& n :
         {JSON(), JSON::Parse(""), JSON::Parse(static_cast<const char*>(nullptr))}) {
        EXPECT_EQ(n.type(), JSONTYPE::NULL_);
        EXPECT_FALSE(n.IsNullRef());
        EXPECT_EQ(n.ToString(), "null");
        EXPECT_EQ(n.AsString(), std::nullopt);
        EXPECT_FALSE(n.AsBool());
    }
}

TEST(JSONRead, UnreadableTextGivesANullNodeThatKeepsTheText) {
    // Among these, a lone space is unreadable and kept as text, unlike the empty text, which reads
    // as "null".
    for (const char* text : {"{\"a\":", "nul", "[1,]", "{'a':1}", "[1] x", "\"open", " ", "01",
                             "[1.]", "{\"a\" 1}", "\xEF\xBB\xBF{}", "/* c */ 1", "NaN"}) {
        SCOPED_TRACE(text);
        const JSON n = JSON::Parse(text);
        EXPECT_EQ(n.type(), JSONTYPE::NULL_);
        EXPECT_EQ(n.ToString(), text);
        EXPECT_EQ(n.AsString(), std::nullopt);
        EXPECT_TRUE(JSON::Deserialize(text).IsNullRef());
    }
    // JSON null itself is readable: Deserialize tells it from garbage.
    const JSON null = JSON::Deserialize(" null ");
    EXPECT_FALSE(null.IsNullRef());
    EXPECT_EQ(null.type(), JSONTYPE::NULL_);
}

TEST(JSONRead, DocumentKeepsItsTextUntilItsFirstChange) {
    const std::string text = "{ \"a\": 1,\n  \"b\": [true, null] }";
    const JSON doc = JSON::Parse(text);
    EXPECT_EQ(doc.ToString(), text);
    // Children always have compact texts.
    EXPECT_EQ(doc["b"].ToString(), "[true,null]");
    doc.Set("c", "x");
    EXPECT_EQ(doc.ToString(), R"({"a":1,"b":[true,null],"c":"x"})");
    // Deserialize gives the compact text from the start.
    EXPECT_EQ(JSON::Deserialize(text).ToString(), R"({"a":1,"b":[true,null]})");
}

TEST(JSONRead, RepeatedKeyKeepsFirstPositionAndLastValue) {
    const JSON doc = JSON::Parse(R"({"a":1,"b":2,"a":3})");
    // The second "a" overwrites the first in place, so two entries remain and "a" stays in front
    // with the value 3.
    ASSERT_EQ(doc.Count(), 2u);
    EXPECT_EQ(doc.dict()->entry(0).first, "a");
    EXPECT_EQ(doc["a"].AsLong(), 3);
    EXPECT_EQ(doc.UpdateJson(), R"({"a":3,"b":2})");

    // Deep inside a document, every text above the repeated key is right too.
    const JSON deep =
        JSON::Deserialize(R"({"x":[{"k":{"long":"value one"},"k":"second"}],"y":"after"})");
    EXPECT_EQ(deep.ToString(), R"({"x":[{"k":"second"}],"y":"after"})");
    EXPECT_EQ(deep["x"].ToString(), R"([{"k":"second"}])");
    EXPECT_EQ(deep["x"][0].ToString(), R"({"k":"second"})");
    EXPECT_EQ(deep["y"].ToString(), R"("after")");
    // Two steps up, from the inner map to the list under "x" and on to the root, lead back to the
    // document.
    EXPECT_EQ(deep["x"][0].parent().parent().node(), deep.node());

    // The rewritten text escapes keys as any written text does, at every depth.
    const JSON quoted = JSON::Deserialize(R"({"a\"b":1,"o":{"c\\d\n":[]},"x":2,"x":3})");
    EXPECT_EQ(quoted.ToString(), R"({"a\"b":1,"o":{"c\\d\n":[]},"x":3})");
    EXPECT_EQ(quoted["o"].ToString(), R"({"c\\d\n":[]})");
}

TEST(JSONRead, NodesKnowTheirParents) {
    const JSON doc = JSON::Parse(R"({"a":{"b":[10,{"c":"x"}]}})");
    const JSON c = doc["a"]["b"][1]["c"];
    EXPECT_EQ(c.parent().node(), doc["a"]["b"][1].node());
    EXPECT_EQ(doc["a"]["b"].parent().node(), doc["a"].node());
    EXPECT_EQ(doc["a"].parent().node(), doc.node());
    EXPECT_TRUE(doc.parent().IsNullRef());
}

// Wraps the inner text in the given number of lists: a depth of 2 around "1" gives [[1]].
std::string Nested(std::size_t depth, const char* inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JSONRead, NestingIsLimitedSoThatNothingOverflows) {
    // 1000 levels is the deepest text accepted; one more is refused below.
    const JSON deepest = JSON::Deserialize(Nested(1000, "1"));
    ASSERT_FALSE(deepest.IsNullRef());
    // A second handle walks down while deepest keeps the whole tree alive.
    JSON n = deepest;
    for (int i = 0; i < 1000; ++i) n = n[0];
    EXPECT_EQ(n.AsLong(), 1);

    EXPECT_TRUE(JSON::Deserialize(Nested(1001, "1")).IsNullRef());
    // These brackets never close, so the reader has to give up at the limit instead of descending
    // to the end. The next text is balanced and is refused for its depth alone.
    EXPECT_TRUE(JSON::Deserialize(std::string(100000, '[')).IsNullRef());
    EXPECT_TRUE(JSON::Deserialize(Nested(50000, "")).IsNullRef());
    std::string objects;
    // The same with objects, whose nesting has to count towards the limit just as that of lists
    // does.
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    EXPECT_TRUE(JSON::Deserialize(objects).IsNullRef());
}

TEST(JSONRead, VeryDeepTreesAreDestroyedWithoutRecursion) {
    // Built by hand, far deeper than any text may be; destroying it must not
    // overflow the stack.
    JSON inner = JSON::List();
    for (int i = 0; i < 200'000; ++i) {
        // Lists and maps alternate so that the teardown passes through both kinds of container.
        JSON outer = i % 2 ? JSON::List() : JSON::Dict();
        if (outer.list()) {
            // The containers are edited directly so that no texts are built; Set would copy the
            // growing tree through its text at each level.
            outer.list()->push_back(inner);
        } else {
            outer.dict()->insert("k", inner);
        }
        // The new node now holds the previous one, so after the loop this handle alone keeps the
        // whole chain alive.
        inner = outer;
    }
    EXPECT_EQ(inner.Count(), 1u);
    // Dropping the last handle starts the destruction of all 200,001 nodes, the innermost list and
    // the 200,000 wrapped around it.
    inner = nullptr;
    EXPECT_TRUE(inner.IsNullRef());
}

TEST(JSONRead, LargeMapsFindEveryKey) {
    std::string text = "{";
    for (int i = 0; i < 2000; ++i) {
        if (i) text += ",";
        text += "\"key" + std::to_string(i) + "\":" + std::to_string(i);
    }
    // Both keys already exist, so they replace values without adding entries: the count stays 2000
    // and each key keeps its numbered position.
    text += ",\"key7\":-1,\"key1500\":-2}";
    const JSON doc = JSON::Parse(text);
    ASSERT_EQ(doc.Count(), 2000u);
    for (int i = 0; i < 2000; ++i) {
        // Expects the later value for the two repeated keys and the key's own number for the
        // others.
        const std::int64_t want = i == 7 ? -1 : i == 1500 ? -2 : i;
        ASSERT_EQ(doc["key" + std::to_string(i)].AsLong(), want) << i;
        ASSERT_EQ(doc.dict()->entry(static_cast<std::size_t>(i)).first, "key" + std::to_string(i));
    }
}

}  // namespace
