/*
 * Checks by table which texts parse to an id: plain decimal digits worth at least 1, with leading
 * zeros allowed.
 */
#include "server/api/IdText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace server {
namespace {

TEST(IdTextTest, OnlyDecimalDigitsNamingAtLeastOneAreIds) {
    struct Case {
        std::string text;
        std::optional<int64_t> id;
    };
    // The 19-digit row would still fit in int64_t, so it is refused by a limit tighter than
    // overflow.
    const Case cases[] = {
        {"12", 12},
        {"007", 7},
        {"999999999999999999", 999'999'999'999'999'999},  // 18 digits
        {"1000000000000000000", std::nullopt},            // 19 digits
        {"", std::nullopt},
        {"0", std::nullopt},
        {"000", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1a", std::nullopt},
        {"0x10", std::nullopt},
        {"1.0", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdText::Parse(c.text), c.id) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace server
