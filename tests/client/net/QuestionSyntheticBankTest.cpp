// The made-up banks of the benchmark and the generator tool read like the
// server's: every question lands in its category with its own id.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "client/net/Server.h"
#include "client/net/SyntheticBank.h"
#include "tests/client/net/QuestionBankFixture.h"

namespace vorn::test {
namespace {

class QuestionSyntheticBankTest : public QuestionBankFixture {};

TEST_F(QuestionSyntheticBankTest, GeneratedBanksLoadWithEveryQuestion) {
    struct Case {
        std::size_t questions;
        std::size_t categories;
    };
    // Twenty questions over 14 categories give sizes of 2 and 1. Three over 5 leave two categories
    // empty, yet all five must be listed. With no questions, both categories are there without
    // lines.
    for (const Case c : {Case{20, 14}, Case{3, 5}, Case{0, 2}, Case{1000, 1}, Case{7, 0}}) {
        SCOPED_TRACE(std::to_string(c.questions) + " over " + std::to_string(c.categories));
        Server::FillQuestionsCrude(SyntheticBank::Generate(c.questions, c.categories));
        // A request for zero categories is read as one, so the 7 questions of the last case share
        // a single category.
        const std::size_t categories = c.categories == 0 ? 1 : c.categories;
        EXPECT_EQ(Server::questionsCrude().size(), categories);

        std::set<std::int32_t> ids;
        std::size_t smallest = SIZE_MAX, largest = 0;
        for (const auto& [id, lines] : Server::questionsCrude()) {
            smallest = std::min(smallest, lines.size());
            largest = std::max(largest, lines.size());
            for (std::string_view line : lines) {
                const JSON question = JSON::Parse(line);
                ASSERT_TRUE(question.IsMap()) << line;
                EXPECT_EQ(question["options"].Count(), 3u);
                // LineId takes the raw line, so its answer is held against the id of the fully
                // parsed question.
                EXPECT_EQ(Server::LineId(line), question["id"].AsInt());
                ids.insert(Server::LineId(line));
            }
        }
        // Ids 1..N, each once; categories differ by one question at most.
        EXPECT_EQ(ids.size(), c.questions);
        // With 0 questions the set is empty and has no last element to read.
        if (!ids.empty()) {
            EXPECT_EQ(*ids.rbegin(), static_cast<std::int32_t>(c.questions));
        }
        EXPECT_LE(largest - smallest, 1u);
    }
}

TEST_F(QuestionSyntheticBankTest, TheSameArgumentsGiveTheSameText) {
    // Equal arguments must reproduce the bank exactly, while a change in the third argument alone
    // is enough to alter the text.
    EXPECT_EQ(SyntheticBank::Generate(50, 3, 9), SyntheticBank::Generate(50, 3, 9));
    EXPECT_NE(SyntheticBank::Generate(50, 3, 9), SyntheticBank::Generate(50, 3, 10));
}

}  // namespace
}  // namespace vorn::test
