// Priority groups: the stored ranges of question ids turned into positions
// of the loaded bank's lines.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "client/net/Server.h"
#include "tests/client/net/QuestionBankFixture.h"

namespace vorn::test {
namespace {

// One priority group in the form the tests compare. Equality is exact, for prob as well, so a
// stored 0.2 must come out as 0.2f, and the order of the positions counts.
struct Group {
    float prob;
    std::vector<std::int32_t> positions;
    bool operator==(const Group&) const = default;
};
using Groups = std::map<std::string, std::vector<Group>>;

// GoogleTest finds this by argument-dependent lookup, so it must stay in Group's namespace.
// Without it a failed comparison would print the raw bytes of a group.
void PrintTo(const Group& g, std::ostream* os) {
    *os << "{prob " << g.prob << ", positions";
    for (auto p : g.positions) *os << " " << p;
    *os << "}";
}

Groups Built() {
    Groups built;
    for (const auto& [id, groups] : Server::questionPriorities()) {
        // Makes the entry before the inner loop, so a category without groups still shows up as
        // {"7", {}} and differs from one that is absent.
        auto& out = built[id];
        for (const auto& group : groups) {
            EXPECT_EQ(group.categoryId, id);
            out.push_back({group.prob, group.questionsIndex});
        }
    }
    return built;
}

class QuestionPriorityTest : public QuestionBankFixture {
  protected:
    // Positions count from 0 within their own category: here id 1 is at 0 and id 2 at 1 in
    // category 5, and id 9 is at 0 in category 7.
    void SetUp() override {
        QuestionBankFixture::SetUp();
        // Category 5: ids 1 and 2; category 7: id 9.
        Server::FillQuestionsCrude("x" + kDeg + "5" + kDeg + QuestionLine(1) + "\n" +
                                   QuestionLine(2) + kDeg + "7" + kDeg + QuestionLine(9));
    }
};

struct PriorityCase {
    const char* name;
    std::string stored;  // the global "questionPriorities", JSON text
    Groups expected;
    int errors = 0;  // error lines logged
};

// Both ends of a range count, and ids the category lacks are skipped: 2..3 finds only id 2, giving
// {1}, and 9..9 under category 5 adds nothing. The widest range spans 4294967296 values, more than
// a 32-bit integer can count, yet yields just the two positions held. A bad range leaves its group
// without positions, while a non-list under "7" ends the whole build, so "9" does not appear.
TEST_F(QuestionPriorityTest, TurnsIdRangesIntoLinePositions) {
    const std::vector<PriorityCase> cases = {
        {"range 2..3 over ids 1, 2",
         R"({"5":[{"prob":0.5,"idRanges":[{"begin":2,"end":3}]}]})",
         {{"5", {{0.5f, {1}}}}}},
        {"a category the bank does not hold",
         R"({"8":[{"prob":0.4,"idRanges":[{"begin":1,"end":9}]}]})",
         {{"8", {{0.4f, {}}}}}},
        {"several ranges and groups, in order",
         R"({"5":[{"prob":0.2,"idRanges":[{"begin":1,"end":1},{"begin":9,"end":9}]},)"
         R"({"prob":1,"idRanges":[{"begin":0,"end":100}]}],)"
         R"("7":[{"prob":0.3,"idRanges":[{"begin":9,"end":9}]}]})",
         {{"5", {{0.2f, {0}}, {1.0f, {0, 1}}}}, {"7", {{0.3f, {0}}}}}},
        {"a range as wide as the integers",
         R"({"5":[{"prob":0.1,"idRanges":[{"begin":-2147483648,"end":2147483647}]}]})",
         {{"5", {{0.1f, {0, 1}}}}}},
        {"a reversed range holds nothing",
         R"({"5":[{"prob":0.1,"idRanges":[{"begin":3,"end":1}]}]})",
         {{"5", {{0.1f, {}}}}}},
        {"bounds written as decimals",
         R"({"5":[{"prob":0.1,"idRanges":[{"begin":1.0,"end":1.0}]}]})",
         {{"5", {{0.1f, {0}}}}}},
        {"no groups stored", "null", {}},
        {"an empty map", "{}", {}},
        {"a range without its end: that group only",
         R"({"5":[{"prob":0.2,"idRanges":[{"begin":1}]},)"
         R"({"prob":0.6,"idRanges":[{"begin":2,"end":2}]}]})",
         {{"5", {{0.2f, {}}, {0.6f, {1}}}}},
         1},
        {"a range that is no object",
         R"({"5":[{"prob":0.2,"idRanges":[7]}]})",
         {{"5", {{0.2f, {}}}}},
         1},
        {"idRanges missing", R"({"5":[{"prob":0.2}]})", {{"5", {{0.2f, {}}}}}, 1},
        {"priorities that are no map", "[1, 2]", {}, 1},
        {"groups that are no list stop there; earlier ones stay",
         R"({"5":[{"prob":0.5,"idRanges":[{"begin":1,"end":1}]}],"7":3,)"
         R"("9":[{"prob":0.5,"idRanges":[]}]})",
         {{"5", {{0.5f, {0}}}}, {"7", {}}},
         1},
    };
    for (const PriorityCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetStoredPriorities(c.stored);
        const int errorsBefore = CountLog(engine::LogLevel::Error, "ERROR IN ");
        Server::SetPriorityQuestions();
        // Cases that expect nothing follow cases that built groups, so a call must replace the
        // earlier groups and not add to them.
        EXPECT_EQ(Built(), c.expected);
        EXPECT_EQ(CountLog(engine::LogLevel::Error, "ERROR IN ") - errorsBefore, c.errors);
    }
}

TEST_F(QuestionPriorityTest, LogsWhatItBuildsFromAndTheFailures) {
    SetStoredPriorities(R"({"5":[{"prob":0.5,"idRanges":[{"begin":1}]}]})");
    Server::SetPriorityQuestions();
    EXPECT_EQ(
        CountLog(engine::LogLevel::Info,
                 R"(Server.SetPriorityQuestions = {"5":[{"prob":0.5,"idRanges":[{"begin":1}]}]})"),
        1);
    EXPECT_EQ(CountLog(engine::LogLevel::Error, "ERROR IN PriorityGroup: "), 1);

    // This is valid JSON, but a string where a map is needed: the failure is logged under the
    // outer name and the group of the first call is gone.
    SetStoredPriorities("\"texto\"");
    Server::SetPriorityQuestions();
    EXPECT_EQ(CountLog(engine::LogLevel::Error, "ERROR IN SetPriorityQuestions: "), 1);
    EXPECT_TRUE(Server::questionPriorities().empty());
}

// Id 1 is found at position 0, then the line without an id ends the search for this group. Id 3
// lies in 1..3, but its line comes later, so position 2 is not added.
TEST_F(QuestionPriorityTest, AMalformedLineKeepsThePositionsFoundBeforeIt) {
    Server::FillQuestionsCrude(kDeg + "5" + kDeg + QuestionLine(1) + "\n" +
                               "{\"question\": \"sem id\"}\n" + QuestionLine(3));
    SetStoredPriorities(R"({"5":[{"prob":0.5,"idRanges":[{"begin":1,"end":3}]}]})");
    Server::SetPriorityQuestions();
    EXPECT_EQ(Built(), (Groups{{"5", {{0.5f, {0}}}}}));
    EXPECT_EQ(CountLog(engine::LogLevel::Error, "ERROR IN PriorityGroup: "), 1);
}

TEST_F(QuestionPriorityTest, PositionsReferToTheBankLoadedWhenBuilt) {
    SetStoredPriorities(R"({"5":[{"prob":0.5,"idRanges":[{"begin":2,"end":2}]}]})");
    Server::SetPriorityQuestions();
    EXPECT_EQ(Built(), (Groups{{"5", {{0.5f, {1}}}}}));

    // A new bank puts id 2 first; the groups follow only once rebuilt.
    Server::FillQuestionsCrude(kDeg + "5" + kDeg + QuestionLine(2) + "\n" + QuestionLine(1));
    // Position 1 now names the line of id 1, so groups have to be rebuilt after a bank is loaded
    // and before their positions are used.
    EXPECT_EQ(Built(), (Groups{{"5", {{0.5f, {1}}}}}));
    Server::SetPriorityQuestions();
    EXPECT_EQ(Built(), (Groups{{"5", {{0.5f, {0}}}}}));
}

}  // namespace
}  // namespace vorn::test
