/*
 * Checks a header list that keeps insertion order and ignores case in names. Set changes a
 * matching field in place or appends a new one, and lookup and removal compare names in the same
 * way.
 */
#include "engine/net/HttpHeaders.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(HttpHeadersTest, LaterValueReplacesEarlierInPlaceWhateverTheCase) {
    HttpHeaders headers{{"Content-Type", "text/plain"}, {"X-Token", "a"}};
    headers.Set("x-token", "b");
    headers.Set("CONTENT-TYPE", "application/json");
    headers.Set("X-New", "");

    ASSERT_EQ(headers.Count(), 3u);
    // The first spelling of the name survives; only the value is replaced.
    EXPECT_EQ(headers.Fields()[0].name, "Content-Type");
    EXPECT_EQ(headers.Fields()[0].value, "application/json");
    EXPECT_EQ(headers.Fields()[1].name, "X-Token");
    EXPECT_EQ(headers.Fields()[1].value, "b");
    EXPECT_EQ(headers.Fields()[2].name, "X-New");
}

TEST(HttpHeadersTest, LookupIsCaseInsensitiveAndMissingReadsEmpty) {
    HttpHeaders headers{{"_comp", "gzip"}, {"Set-Cookie", ""}};
    ASSERT_NE(headers.Find("_COMP"), nullptr);
    EXPECT_EQ(headers.Get("_Comp"), "gzip");
    EXPECT_TRUE(headers.Has("set-cookie"));
    // Only case is ignored: the leading underscore still counts, so "comp" does not match "_comp".
    EXPECT_EQ(headers.Find("comp"), nullptr);
    EXPECT_EQ(headers.Get("absent"), "");
    EXPECT_FALSE(HttpHeaders::NamesEqual("ab", "abc"));
}

TEST(HttpHeadersTest, RemoveTakesOnlyTheNamedField) {
    HttpHeaders headers{{"A", "1"}, {"B", "2"}, {"C", "3"}};
    EXPECT_TRUE(headers.Remove("b"));
    // The field is already gone, so a second removal reports false.
    EXPECT_FALSE(headers.Remove("b"));
    ASSERT_EQ(headers.Count(), 2u);
    EXPECT_EQ(headers.Fields()[0].name, "A");
    EXPECT_EQ(headers.Fields()[1].name, "C");
}

}  // namespace
}  // namespace engine
