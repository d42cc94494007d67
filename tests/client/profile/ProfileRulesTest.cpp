// The profile's rules on their own: the birth-date mask and its reading,
// the loose state match, the performance order and its two percent texts,
// and the fields a save sends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/ClientReset.h"
#include "client/data/JSON.h"
#include "client/profile/Profile.h"
#include "client/profile/ProfileBirthDate.h"
#include "client/profile/ProfilePerformance.h"
#include "client/profile/ProfileStates.h"

namespace vorn::test {
namespace {

// The mask works on the digits alone and puts the slashes in itself, so text that is already
// masked comes out unchanged.
TEST(ProfileRulesTest, TheBirthDateMaskKeepsDigitsInThePattern) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // A slash appears only once a digit follows it: "12" stays as it is and "123" becomes "12/3".
    // Typed slashes and letters are dropped first, so "25//12" and "2a5b1c2" both reduce to 2512.
    // Digits after the eighth are cut.
    const Case cases[] = {
        {"25121990", "25/12/1990"},
        {"2512", "25/12"},
        {"251", "25/1"},
        {"25/12/1990", "25/12/1990"},
        {"2a5b1c2", "25/12"},
        {"abc", ""},
        {"2512199012", "25/12/1990"},
        {"", ""},
        {"25//12", "25/12"},
        {"1", "1"},
        {"12", "12"},
        {"123", "12/3"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfileBirthDate::Mask(c.typed), c.shown) << c.typed;
    // Both results fit a caret moved by the change between the last two numbers: 4 + (5 - 4) = 5,
    // while 1 + (2 - 5) = -2 is held at 0.
    EXPECT_EQ(ProfileBirthDate::MovedCaret(4, 4, 5), 5);
    EXPECT_EQ(ProfileBirthDate::MovedCaret(1, 5, 2), 0) << "never before the start";
}

TEST(ProfileRulesTest, OnlyAWholeRealDayIsReadAsABirthDate) {
    // Dates are milliseconds since 1 January 1970 UTC, so 0 is a real date. That is why a failed
    // reading is nullopt and not 0.
    EXPECT_EQ(ProfileBirthDate::Parse("01/01/1970"), 0);
    EXPECT_EQ(ProfileBirthDate::Parse("25/12/1990"), 662083200000);
    EXPECT_EQ(ProfileBirthDate::Parse("29/02/2000"), 951782400000);
    // One day of 86400000 ms before 1 January 1900: days before 1900 and negative values are read
    // like the others.
    EXPECT_EQ(ProfileBirthDate::Parse("31/12/1899"), -2208988800000 - 86400000);
    // Each text breaks one rule: a day or month that does not exist (2001 is no leap year, 2000
    // above is), missing leading zeros, a missing year, other separators, a letter, nothing at
    // all, or a digit too many.
    for (const char* bad : {"29/02/2001", "32/01/2000", "00/01/2000", "01/13/2000", "1/1/2000",
                            "25/12", "25-12-1990", "25/12/199a", "", "25/12/19901"}) {
        EXPECT_EQ(ProfileBirthDate::Parse(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(ProfileBirthDate::Format(662083200000), "25/12/1990");
    // The last millisecond of the day still gives the same date; one more would give the 26th.
    EXPECT_EQ(ProfileBirthDate::Format(662083200000 + 86399999), "25/12/1990") << "UTC day";
    EXPECT_EQ(ProfileBirthDate::Format(-2208988800000), "01/01/1900");
}

TEST(ProfileRulesTest, AStoredStateSelectsItsKeyLoosely) {
    // The order is part of the contract: the form's next arrow walks this list, and its last key
    // is the fallback for what matches no state.
    const auto& keys = ProfileStates::statesDropKeys();
    ASSERT_EQ(keys.size(), 28u);
    EXPECT_EQ(keys.front(), "AC");
    EXPECT_EQ(keys[13], "PA");
    EXPECT_EQ(keys[14], "PB");
    EXPECT_EQ(keys.back(), "Estrangeiro");
    struct Case {
        std::optional<std::string> stored;
        const char* key;
    };
    // Case, accents, spaces and hyphens do not count, but the whole name does: "mato grosso" is MT
    // and is not taken for the start of "Mato Grosso do Sul". Unknown, empty and absent values
    // fall to the last key.
    const Case cases[] = {
        {"SP", "SP"},
        {"sp", "SP"},
        {"São Paulo", "SP"},
        {"Sao Paulo", "SP"},
        {"SÃO PAULO", "SP"},
        {" são-paulo ", "SP"},
        {"Paraíba", "PB"},
        {"Rondonia", "RO"},
        {"Goiás", "GO"},
        {"Lisboa", "Estrangeiro"},
        {"", "Estrangeiro"},
        {std::nullopt, "Estrangeiro"},
        {"Estrangeiro", "Estrangeiro"},
        {"Mato Grosso do Sul", "MS"},
        {"mato grosso", "MT"},
    };
    for (const Case& c : cases) {
        const int index = ProfileStates::MatchStateIndex(c.stored);
        // Stops the test before a negative index could be used on the key list.
        ASSERT_GE(index, 0);
        EXPECT_EQ(keys[index], c.key) << c.stored.value_or("(none)");
    }
    // Digits go as well as spaces and accents, so only plain lower-case letters are compared.
    EXPECT_EQ(ProfileStates::Simplify("Ação 12 é"), "acaoe");
}

// Client state is shared by the whole process, so it is reset on both sides of each test, keeping
// earlier tests out and leaving nothing for later ones.
class ProfilePerformanceTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetClient(); }
    void TearDown() override { ResetClient(); }
};

TEST_F(ProfilePerformanceTest, CategoriesGoByShareAndTiesKeepTheTableOrder) {
    // "11" and "3" have the same score, so only the share of right answers can order them: 3 / 4 =
    // 0.75 before 1 / 8 = 0.125. "enem" with 9 of 9 would come first if it were let in. "5" has no
    // answers and must count as 0, not as a division by zero.
    const JSON scores = JSON::Parse(R"({
        "0": {"score": 900, "total_corrects": 20, "total_answers": 30},
        "3": {"score": 10, "total_corrects": 1, "total_answers": 8},
        "11": {"score": 10, "total_corrects": 3, "total_answers": 4},
        "5": {"score": 0, "total_corrects": 0, "total_answers": 0},
        "enem": {"score": 10, "total_corrects": 9, "total_answers": 9}
    })");
    const auto order = ProfilePerformance::Order(scores);
    std::vector<std::string> ids;
    for (const auto& category : order) ids.push_back(category.id);
    ASSERT_EQ(ids.size(), 14u) << "1 to 14, without the overall entry and enem";
    EXPECT_EQ(ids[0], "11");
    EXPECT_DOUBLE_EQ(order[0].share, 0.75);
    EXPECT_EQ(ids[1], "3");
    // The rest at 0 %, in the table's order.
    EXPECT_EQ(
        (std::vector<std::string>(ids.begin() + 2, ids.end())),
        (std::vector<std::string>{"1", "2", "4", "5", "6", "7", "8", "9", "10", "12", "13", "14"}));
    EXPECT_EQ(ProfilePerformance::Order(JSON()).size(), 14u) << "no scores at all";
}

TEST_F(ProfilePerformanceTest, ThePercentTextsOfTheTwoLists) {
    struct Case {
        double share;
        const char* top;
        const char* full;
    };
    // The shares of 12.5, 37.5 and 62.5 % are exact in binary and fall halfway: the short text
    // rounds them to the even number, 12, 38 and 62. Rounding halves up would give 13 and 63. The
    // full text keeps one decimal.
    const Case cases[] = {
        {0.125, "12%", "12.5%"}, {2.0 / 3.0, "67%", "66.7%"}, {0.0, "0%", "0.0%"},
        {1.0, "100%", "100.0%"}, {0.375, "38%", "37.5%"},     {0.625, "62%", "62.5%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfilePerformance::TopPercent(c.share), c.top) << c.share;
        EXPECT_EQ(ProfilePerformance::FullPercent(c.share), c.full) << c.share;
    }
    EXPECT_EQ(ProfilePerformance::UpperCase("Ciências da Natureza"), "CIÊNCIAS DA NATUREZA");
    // The division sign sits among the accented lower-case letters in Unicode but has no capital.
    // Shifting it like its neighbours would turn it into a multiplication sign.
    EXPECT_EQ(ProfilePerformance::UpperCase("ação ÷ ü"), "AÇÃO ÷ Ü");
}

TEST(ProfileRulesTest, ASaveSendsTheProfileFieldsOnly) {
    // The working copy holds the local progress (items, level) on top of the
    // stored record: sending it would count that progress again.
    const JSON editing = JSON::Parse(R"({
        "id": 7, "name": "Ana", "email": "ana@example.com", "level": 3,
        "items": {"Escudo": 9}, "thumbnail": "/thumbs/7-aa.jpg", "allow_push": 1,
        "state": "SP", "city": "Santos", "gender": "Feminino", "birth_date": 662083200000,
        "new_level_bonus": {"score": 100}
    })");
    const JSON fields = Profile::ProfileFields(editing);
    // Comparing the text also fixes the order of the fields, which is not the order of the record.
    // The stored picture path is left out.
    EXPECT_EQ(
        fields.ToString(),
        R"({"name":"Ana","state":"SP","city":"Santos","gender":"Feminino","birth_date":662083200000})");
    // A picture value starting with "#" is a newly chosen one and is sent, unlike a stored path. A
    // null birth date is dropped, so no null is sent for it.
    editing.Set("thumbnail", "#/9j/4AAQ");
    editing.Set("birth_date", JSON::Null());
    EXPECT_EQ(
        Profile::ProfileFields(editing).ToString(),
        R"({"name":"Ana","state":"SP","city":"Santos","gender":"Feminino","thumbnail":"#/9j/4AAQ"})");
}

}  // namespace
}  // namespace vorn::test
