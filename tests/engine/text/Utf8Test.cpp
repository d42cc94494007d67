/*
 * Checks UTF-8 conversion in both directions against literal text and bytes. The malformed rows
 * fix how errors come out: one replacement character for each unusable byte.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Utf8;

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, DecodesEveryByte) {
    EXPECT_EQ(Utf8::Decode(GetParam().bytes), GetParam().expected);
}

constexpr char32_t R = Utf8::kReplacement;

// C0 AF would be a slash spread over two bytes, ED A0 80 the surrogate D800, and F4 90 80 80 the
// value 110000, one past the last code point 10FFFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(DecodeCase{"ascii", "R$ 10,00", U"R$ 10,00"},
                      DecodeCase{"portuguese", "ação é você", U"ação é você"},
                      DecodeCase{"three_and_four_bytes", "√∑ 😀", U"√∑ 😀"},
                      DecodeCase{"lone_continuation", "a\x80z", {U'a', R, U'z'}},
                      DecodeCase{"truncated_sequence", "a\xE2\x88", {U'a', R, R}},
                      DecodeCase{"overlong_slash", "\xC0\xAF", {R, R}},
                      DecodeCase{"surrogate", "\xED\xA0\x80", {R, R, R}},
                      DecodeCase{"past_unicode", "\xF4\x90\x80\x80", {R, R, R, R}},
                      DecodeCase{"bad_lead", "\xFF!", {R, U'!'}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Utf8Test, EncodeRoundTripsEveryLength) {
    const std::u32string text = U"aç√😀";
    EXPECT_EQ(Utf8::Decode(Utf8::Encode(text)), text);
    EXPECT_EQ(Utf8::Encode(U'ç'), "ç");
    // A lone surrogate has no UTF-8 form, so the replacement character is encoded in its place.
    EXPECT_EQ(Utf8::Encode(char32_t{0xD800}), Utf8::Encode(Utf8::kReplacement));
}

TEST(Utf8Test, NextStopsAtTheEnd) {
    std::size_t pos = 0;
    const std::string text = "é";
    EXPECT_EQ(Utf8::Next(text, pos), U'é');
    // The two bytes of é move pos to 2; at the end Next returns 0 and leaves pos there.
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(Utf8::Next(text, pos), 0u);
    EXPECT_EQ(pos, 2u);
}

}  // namespace
