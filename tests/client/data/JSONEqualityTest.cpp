/*
 * Fixes the meaning of == and != between two nodes and between a node and a plain C++ value. Nodes
 * without a value equal one another however they came about, and they equal nothing else. The
 * remaining nodes are compared by what they read as strings, so the kind does not matter but
 * spacing and case do.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/data/JSON.h"

using namespace vorn;

namespace {

TEST(JSONEquality, EmptyEqualsOnlyEmptyAndTextsDecideTheRest) {
    const JSON doc = JSON::Parse(R"({"n":12,"d":1.0,"s":"12","t":"true","o":{"a":1}})");
    struct Case {
        const char* name;
        JSON a;
        JSON b;
        // Both operand orders are checked against this, and != must give the opposite. In the row
        // with Set, the value written is the one already there, yet the write still rewrites the
        // text from {"a": 1} to {"a":1}, which makes the two equal.
        bool equal;
    } cases[] = {
        {"two null nodes", JSON(), JSON(), true},
        {"null node and null reference", JSON(), JSON(nullptr), true},
        {"two null references", JSON(nullptr), JSON(nullptr), true},
        {"missing key and null", doc["missing"], JSON(), true},
        {"unreadable text and null", JSON::Parse("oops"), JSON(), true},
        {"empty string and null", JSON(""), JSON(), false},
        {"null and a value", JSON(nullptr), JSON(0), false},
        {"SRT 12 and LONG 12", doc["s"], doc["n"], true},
        {"SRT 12 and SRT 12", doc["s"], JSON("12"), true},
        {"case matters", JSON("a"), JSON("A"), false},
        {"DOUBLE 1.0 reads as 1", doc["d"], JSON(1), true},
        {"BOOL and its word", JSON(true), doc["t"], true},
        {"same map text", doc["o"], JSON::Rec({{"a", 1}}), true},
        {"a document keeps its spacing", JSON::Parse("{\"a\": 1}"), JSON::Rec({{"a", 1}}), false},
        {"after its first change it does not", JSON::Parse("{\"a\": 1}").Set("a", 1),
         JSON::Rec({{"a", 1}}), true},
        {"the raw string, not its text", JSON("a\"b"), JSON::Parse(R"("a\"b")"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(JSONEquality, ComparesWithPlainValues) {
    const JSON error = JSON::Parse(R"({"type":"CONNECTION","code":404,"ok":false,"r":0.5})");
    EXPECT_TRUE(error["type"] == "CONNECTION");
    EXPECT_TRUE("CONNECTION" == error["type"]);
    EXPECT_TRUE(error["type"] != "connection");
    EXPECT_TRUE(error["type"] == std::string("CONNECTION"));
    EXPECT_TRUE(error["type"] == std::string_view("CONNECTION"));
    EXPECT_TRUE(error["code"] == 404);
    // The node is a LONG, but its string form is 404, so it equals both the number and the word.
    EXPECT_TRUE(error["code"] == "404");
    EXPECT_TRUE(error["code"] != 0);
    EXPECT_TRUE(error["ok"] == false);
    EXPECT_TRUE(error["r"] == 0.5);
    EXPECT_TRUE(error["missing"] == nullptr);
    EXPECT_TRUE(error["type"] != nullptr);
    // A missing key has no string, which is not the same as having an empty one.
    EXPECT_FALSE(error["missing"] == "");
    // The cast selects the comparison with a C string; a null pointer there counts as null, not as
    // "".
    EXPECT_TRUE(error["missing"] == static_cast<const char*>(nullptr));
}

}  // namespace
