/*
 * Runs PersonName::Check over a table of texts and compares both the problem it reports and the
 * name it returns. The rows cover trimming at the ends, the length limit, hidden control
 * characters and malformed UTF-8.
 */
#include "server/functions/PersonName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace server_test {
namespace {

using server::PersonName;
using Problem = PersonName::Problem;

// Repeats a whole piece, which may be several bytes long; the std::string fill constructor repeats
// only a single char.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(PersonNameTest, TrimsUnicodeSpacesRefusesHiddenControlsAndCountsCharacters) {
    // An empty `problem` means the text is accepted. For refused texts `name` is empty, and that
    // is checked too.
    struct Case {
        const char* what;
        std::string text;
        std::optional<Problem> problem;
        std::string name;  // when accepted
    };
    // Length is counted in characters after trimming: 60 two-byte letters pass, as do 60 letters
    // with two trailing spaces, while 61 letters are refused. A direction mark at the end is
    // refused and not trimmed like a zero-width space. The NUL row gives its length, 8, because a
    // plain literal would end at the NUL.
    const Case cases[] = {
        {"plain", "Ana Lima", std::nullopt, "Ana Lima"},
        {"ASCII spaces around", " \t Ana \n", std::nullopt, "Ana"},
        {"no-break and ideographic spaces", "\u00A0\u3000Ana\u2003", std::nullopt, "Ana"},
        {"zero-width around", "\u200BAna\uFEFF\u2060", std::nullopt, "Ana"},
        {"inner space kept", "Ana\u00A0Lima", std::nullopt, "Ana\u00A0Lima"},
        {"accents and emoji", "Jo\u00E3o \U0001F600", std::nullopt, "Jo\u00E3o \U0001F600"},
        {"60 accented characters (120 bytes)", Repeat("\u00E7", 60), std::nullopt,
         Repeat("\u00E7", 60)},
        {"60 characters and trailing spaces", Repeat("n", 60) + "\u200B ", std::nullopt,
         Repeat("n", 60)},
        {"61 characters", std::string(61, 'n'), Problem::TooLong, ""},
        {"empty", "", Problem::Empty, ""},
        {"only zero-width characters", "\u200B\u200C\u200D\uFEFF", Problem::Empty, ""},
        {"only Unicode spaces", "\u2028\u00A0 \u3000", Problem::Empty, ""},
        {"NUL inside", std::string("Ana\0Lima", 8), Problem::ForbiddenCharacter, ""},
        {"escape inside", "Ana\x1B[31m", Problem::ForbiddenCharacter, ""},
        {"newline inside", "Ana\nLima", Problem::ForbiddenCharacter, ""},
        {"C1 control", "Ana\u0085Lima", Problem::ForbiddenCharacter, ""},
        {"right-to-left override", "Ana\u202Egnp.exe", Problem::ForbiddenCharacter, ""},
        {"left-to-right embedding", "\u202AAna", Problem::ForbiddenCharacter, ""},
        {"isolate", "Ana\u2067x\u2069", Problem::ForbiddenCharacter, ""},
        {"right-to-left mark", "Ana\u200F", Problem::ForbiddenCharacter, ""},
        {"Arabic letter mark", "Ana\u061CLima", Problem::ForbiddenCharacter, ""},
        {"broken UTF-8", "Ana\xC3", Problem::NotText, ""},
        {"overlong NUL", "Ana\xC0\x80", Problem::NotText, ""},
        {"encoded surrogate", "Ana\xED\xA0\x80", Problem::NotText, ""},
    };
    for (const Case& c : cases) {
        // Each row is independent, so a failure does not stop the rest, and `what` tells which one
        // failed.
        const auto result = PersonName::Check(c.text);
        EXPECT_EQ(result.problem, c.problem) << c.what;
        EXPECT_EQ(result.name, c.name) << c.what;
    }
}

}  // namespace
}  // namespace server_test
