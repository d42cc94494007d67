/*
 * Checks the text layout of log entries, the cut of long messages and the thinning of a log text
 * to its newest entries. The tests only pass strings in and compare strings that come out; no
 * logger, file or clock takes part. Expected texts use the separator constant of the code under
 * test, so they fix the layout around it and not its value.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/data/LoggerFormat.h"

using namespace vorn;

namespace {

const std::string kSep(LoggerFormat::LOG_SEPARATOR);

// Repeats whole pieces because std::string(n, c) can repeat only single bytes, not a two-byte
// character.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(LoggerFormatTest, CutKeepsTheFirstCharactersAndMarksTheCut) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"exactly the limit", std::string(3000, 'a'), std::string(3000, 'a')},
        {"one over", std::string(3001, 'a'), std::string(3000, 'a') + "..."},
        {"far over", std::string(5000, 'w'), std::string(3000, 'w') + "..."},
        // 3000 two-byte characters fit although they take 6000 bytes.
        {"multibyte at the limit", Repeat("\xC3\xA7", 3000), Repeat("\xC3\xA7", 3000)},
        {"multibyte over", Repeat("\xC3\xA7", 3001), Repeat("\xC3\xA7", 3000) + "..."},
        {"cut never splits a character", std::string(2999, 'a') + "\xE2\x82\xAC\xE2\x82\xAC",
         std::string(2999, 'a') + "\xE2\x82\xAC..."},
    };
    for (const Case& c : cases) EXPECT_EQ(LoggerFormat::Cut(c.text), c.expected) << c.what;
}

TEST(LoggerFormatTest, EntryIsSeparatorTimeBarLevelNewlineText) {
    EXPECT_EQ(LoggerFormat::Entry(1700000000123, 'W', "linha\ncom quebra"),
              kSep + "1700000000123|W\nlinha\ncom quebra");
    EXPECT_EQ(LoggerFormat::Entry(0, 'L', ""), kSep + "0|L\n");
}

TEST(LoggerFormatTest, KeepNewestDropsTheOldestFifthOfTheEntries) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // The range is half open: entries(2, 10) holds the numbers 2 to 9, eight entries.
    auto entries = [](int from, int to) {
        std::string text;
        for (int i = from; i < to; ++i) text += kSep + "1|L\n" + std::to_string(i);
        return text;
    };
    // Four fifths are kept, rounded down. One entry gives floor(0.8) = 0, which leaves a bare
    // separator. "torn" and four entries make five pieces, so four stay and the torn one goes.
    const Case cases[] = {
        {"ten entries keep eight", entries(0, 10), entries(2, 10)},
        // floor(0.8 * 7) = 5
        {"seven entries keep five", entries(0, 7), entries(2, 7)},
        {"empty pieces do not count", kSep + kSep + entries(0, 5) + kSep, entries(1, 5)},
        {"one entry keeps none", entries(0, 1), kSep},
        {"nothing", "", kSep},
        // A torn first entry (text before any separator) is a piece like the others.
        {"text before the first separator", "torn" + entries(0, 4), entries(0, 4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoggerFormat::KeepNewest(c.text), c.expected) << c.what;
    }
    EXPECT_EQ(LoggerFormat::CountEntries(entries(0, 1000)), 1000u);
    EXPECT_EQ(LoggerFormat::CountEntries(LoggerFormat::KeepNewest(entries(0, 1000))), 800u);
}

}  // namespace
