#include "server/content/QuestionBank.h"

#include <gtest/gtest.h>

#include "server/api/Json.h"
#include "server/content/SeedQuestions.h"

namespace server_test {
namespace {

using server::QuestionBank;
using server::QuestionRow;

TEST(QuestionBankTest, OneBlockPerCategoryWhateverTheRowOrder) {
    const std::vector<QuestionRow> rows = {
        {9, 7, "Nove?", "a", "b", "c"},
        {1, 5, "Um?", "a", "b", "c"},
        {2, 5, "Dois?", "a", "b", "c"},
    };
    const std::string expected =
        "\xC2\xB0"
        "5"
        "\xC2\xB0" +
        QuestionBank::Line(rows[1]) + "\n" + QuestionBank::Line(rows[2]) +
        "\xC2\xB0"
        "7"
        "\xC2\xB0" +
        QuestionBank::Line(rows[0]);
    EXPECT_EQ(QuestionBank::Build(rows), expected);
    EXPECT_EQ(QuestionBank::Build({}), "");
}

TEST(QuestionBankTest, LineKeepsIdFirstAndTextsIntact) {
    const QuestionRow row{42, 3, "Linha 1\nLinha 2 a 30 °C", "Certa \"sim\"", "Errada", "Outra °"};
    const std::string line = QuestionBank::Line(row);
    EXPECT_EQ(line.rfind("{\"id\":42,", 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find("\xC2\xB0"), std::string::npos) << "a raw degree sign would split the bank";
    const server::Json record = server::Json::parse(line);
    EXPECT_EQ(record["question"], row.question);
    EXPECT_EQ(record["options"],
              server::Json::array({row.rightOption, row.wrongOption1, row.wrongOption2}));
}

TEST(QuestionBankTest, SeedCoversTheSubjectCategoriesWithThreeDistinctOptions) {
    std::set<int64_t> categories;
    for (const QuestionRow& q : server::SeedQuestions::All()) {
        categories.insert(q.categoryId);
        EXPECT_GE(q.categoryId, 1);
        EXPECT_LE(q.categoryId, 14);
        EXPECT_FALSE(q.question.empty());
        EXPECT_NE(q.rightOption, q.wrongOption1) << q.question;
        EXPECT_NE(q.rightOption, q.wrongOption2) << q.question;
        EXPECT_NE(q.wrongOption1, q.wrongOption2) << q.question;
    }
    EXPECT_GE(categories.size(), 10u);
}

}  // namespace
}  // namespace server_test
