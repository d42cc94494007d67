/*
 * Checks, with a table of texts and expected patterns, that LikePattern::Holding puts a percent
 * sign at both ends and a backslash before each percent sign, underscore or backslash within the
 * text.
 */
#include "server/store/LikePattern.h"

#include <gtest/gtest.h>

#include <string>

namespace server {
namespace {

TEST(LikePatternTest, HoldingEscapesTheWildcardsAndLowersAsciiLetters) {
    struct Case {
        std::string text;
        std::string pattern;
    };
    const Case cases[] = {
        {"", "%%"},
        {"AbC", "%abc%"},
        {"50%", "%50\\%%"},
        {"a_b", "%a\\_b%"},
        {"c:\\x", "%c:\\\\x%"},
        {"ÁÉ", "%ÁÉ%"},  // only ASCII letters are lowered
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LikePattern::Holding(c.text), c.pattern) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace server
