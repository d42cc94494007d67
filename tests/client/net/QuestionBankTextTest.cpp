// The bank text: how it is cut into categories and raw question lines, and
// how a line's id is found without parsing it.

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/net/Server.h"
#include "tests/client/net/QuestionBankFixture.h"

namespace vorn::test {
namespace {

using BankMap = std::map<std::string, std::vector<std::string>>;

// These tests hand text straight to FillQuestionsCrude and LineId, without a file or a download,
// and compare the result through Bank().
class QuestionBankTextTest : public QuestionBankFixture {};

struct TextCase {
    const char* name;
    std::string text;
    BankMap expected;
    // A last category id without its block is reported.
    bool unpaired = false;
};

TEST_F(QuestionBankTextTest, CutsTheTextIntoCategoriesAndLines) {
    const std::string q1 = QuestionLine(1), q2 = QuestionLine(2), q9 = QuestionLine(9);
    // The text is cut at each degree sign; the first piece is ignored and the rest are read as id
    // and block in turn. "x" plus a sign gives "x" and an empty id with no block, hence the
    // warning, while sign, 5, sign gives id 5 with an empty block. The sign is the two bytes C2
    // B0, so C4 B0 or a lone B0 must stay inside a line.
    const std::vector<TextCase> cases = {
        {"preamble ignored, two categories",
         "preâmbulo" + kDeg + "5" + kDeg + q1 + "\n" + q2 + kDeg + "7" + kDeg + q9,
         {{"5", {q1, q2}}, {"7", {q9}}}},
        {"no degree sign at all", q1 + "\n" + q2, {}},
        {"empty text", "", {}},
        {"one sign: an id piece without a block", "x" + kDeg, {}, true},
        {"last id without block", kDeg + "5" + kDeg + q1 + kDeg + "7", {{"5", {q1}}}, true},
        {"id, sign, nothing: an empty block", kDeg + "5" + kDeg, {{"5", {}}}},
        {"empty block between two",
         kDeg + "5" + kDeg + kDeg + "7" + kDeg + q9,
         {{"5", {}}, {"7", {q9}}}},
        {"a repeated category keeps its last block",
         kDeg + "5" + kDeg + q1 + kDeg + "5" + kDeg + q2 + "\n" + q9,
         {{"5", {q2, q9}}}},
        {"lines are kept raw; empty lines are no questions",
         kDeg + "5" + kDeg + "\n " + q1 + " \r\n\n\n" + q2 + "\n",
         {{"5", {" " + q1 + " \r", q2}}}},
        {"other characters sharing the sign's last byte do not cut",
         kDeg + "5" + kDeg + QuestionLine(1, "\xC4\xB0stanbul \\u00b0C"),
         {{"5", {QuestionLine(1, "\xC4\xB0stanbul \\u00b0C")}}}},
        {"a lone sign byte does not cut",
         kDeg + "5" + kDeg + "a\xB0" + "b",
         {{"5",
           {"a\xB0"
            "b"}}}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Warnings pile up over the cases, so only the difference belongs to this one.
        const int warningsBefore = CountLog(engine::LogLevel::Warning, "FillQuestionsCrude");
        // There is no restart between cases. The second case expects an empty bank right after one
        // with two categories, so anything left over from the fill before would show.
        Server::FillQuestionsCrude(c.text);
        EXPECT_EQ(Bank(), c.expected);
        EXPECT_EQ(CountLog(engine::LogLevel::Warning, "FillQuestionsCrude") - warningsBefore,
                  c.unpaired ? 1 : 0);
    }
}

TEST_F(QuestionBankTextTest, EachFillStartsFromANewMapAndOldLinesStayValid) {
    Server::FillQuestionsCrude(kDeg + "5" + kDeg + QuestionLine(1) + "\n" + QuestionLine(2));
    // Only the list of lines is copied. Holding it has to be enough to keep the text readable
    // after the next fill replaces the map.
    const Server::QuestionLines kept = Server::questionsCrude().at("5");

    Server::FillQuestionsCrude(kDeg + "7" + kDeg + QuestionLine(9));
    EXPECT_EQ(Bank(), (BankMap{{"7", {QuestionLine(9)}}}));
    // Lines held from the earlier bank still read their own text.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], QuestionLine(1));
    EXPECT_EQ(kept[1], QuestionLine(2));
}

TEST_F(QuestionBankTextTest, FindsTheIdOfALineByText) {
    // The number is read from the text after the key: spaces and a sign are accepted, up to
    // 2147483647, the largest 32-bit signed value.
    const std::vector<std::pair<std::string, std::int32_t>> good = {
        {"{\"id\": 12, \"question\": \"x\"}", 12},
        {"{\"id\":7,\"question\":\"x\"}", 7},
        {"{\"id\":  +8 , \"q\": 1}", 8},
        {"{\"id\": -3, \"q\": 1}", -3},
        {"{\"id\": 2147483647, \"q\": 1}", 2147483647},
        // The first `id":` counts, whatever it belongs to.
        {"{\"qid\": 5, \"id\": 6, \"q\": 1}", 5},
    };
    for (const auto& [line, id] : good) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Server::LineId(line), id);
    }
    // A number needs a comma behind it, so an object that ends right after the id is refused, as
    // are quotes, a missing number and trailing letters. 2147483648 is one more than an int32 can
    // hold and must throw, not wrap around.
    const std::vector<std::string> bad = {
        "{\"question\": \"sem id\", \"options\": []}",
        "{\"id\": 5}",
        "{\"id\": \"5\", \"q\": 1}",
        "{\"id\": , \"q\": 1}",
        "{\"id\": 5x, \"q\": 1}",
        "{\"id\": 2147483648, \"q\": 1}",
        "",
    };
    for (const std::string& line : bad) {
        SCOPED_TRACE(line);
        // Failure is reported by exception because negative ids are valid, as the -3 above shows,
        // which leaves no obvious number to mean "not found".
        EXPECT_THROW(Server::LineId(line), std::invalid_argument);
    }
}

}  // namespace
}  // namespace vorn::test
