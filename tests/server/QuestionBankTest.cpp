/*
 * Follows the questions from the seed files to the text a device downloads. The first tests call
 * QuestionBank and QuestionSeed directly, for the bank's format and for the checks on the files.
 * The route tests then start a server, download the bank and read it back into blocks and ids, so
 * that two downloads can be compared around a restart. Ids and version must hold while the
 * questions are the same, since a device tells from the version whether its bank is old.
 */
#include "server/content/QuestionBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "server/api/Json.h"
#include "server/content/QuestionSeed.h"
#include "server/content/SeedError.h"
#include "server/util/Base64.h"
#include "server/util/Gzip.h"
#include "tests/server/BankText.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

using server::QuestionBank;
using server::QuestionRow;

// Read but not written by the tests; the one that edits questions works in the folder CopySeed
// returns.
const std::filesystem::path kShippedQuestions =
    server::ServerSettings::DefaultSeedDir() / "questions";

// Replaces a file that exists. Binary mode keeps line ends as given, and the stream closes at the
// end of the statement, so a restart right after it reads the whole text.
void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(QuestionBankTest, OneBlockPerCategoryWhateverTheRowOrder) {
    // Category 7 comes first in the rows but must come last in the bank.
    const std::vector<QuestionRow> rows = {
        {9, 7, "Nove?", "a", "b", "c"},
        {1, 5, "Um?", "a", "b", "c"},
        {2, 5, "Dois?", "a", "b", "c"},
    };
    // The two bytes are the degree sign in UTF-8, set on both sides of the category number. The
    // literals are split because a hex escape takes every hex digit after it: "\xB05" would be one
    // escape. A line break stands between questions, with none after the last of a block.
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
    // Searching backwards from position 0 can match at the start alone, so this is a test for a
    // prefix.
    EXPECT_EQ(line.rfind("{\"id\":42,", 0), 0u) << line;
    // Line breaks separate questions, so the one in the text must be written as a JSON escape.
    // Parsing below shows that both special characters come back unchanged.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find("\xC2\xB0"), std::string::npos) << "a raw degree sign would split the bank";
    const server::Json record = server::Json::parse(line);
    EXPECT_EQ(record["question"], row.question);
    EXPECT_EQ(record["options"],
              server::Json::array({row.rightOption, row.wrongOption1, row.wrongOption2}));
}

TEST(QuestionBankTest, ShippedFilesHoldEveryCategoryWithThreeOptionsRightFirst) {
    const auto rows = server::QuestionSeed::Load(kShippedQuestions);
    ASSERT_TRUE(rows);
    std::map<int64_t, int> perCategory;
    for (const QuestionRow& q : *rows) ++perCategory[q.categoryId];
    ASSERT_EQ(perCategory.size(), 14u);
    // 14 different whole numbers with 1 as the lowest and 14 as the highest leave no gap, so every
    // category is there.
    EXPECT_EQ(perCategory.begin()->first, 1);
    EXPECT_EQ(perCategory.rbegin()->first, 14);
    for (const auto& [category, count] : perCategory) EXPECT_GE(count, 40) << category;

    // The right answer is the first option of the file.
    const server::Json file = server::Json::parse(std::ifstream(kShippedQuestions / "1.json"));
    const auto first = std::find_if(rows->begin(), rows->end(),
                                    [](const QuestionRow& q) { return q.categoryId == 1; });
    EXPECT_EQ(first->question, file["questions"][0]["question"]);
    EXPECT_EQ(first->rightOption, file["questions"][0]["options"][0]);
}

TEST(QuestionBankTest, MalformedFilesAreRefusedNamingTheFile) {
    struct Case {
        const char* what;
        const char* name;
        std::string text;
    };
    // Wraps one question in a file that is otherwise sound for category 3, so that a case differs
    // from a good file in the point it names.
    const auto one = [](const std::string& question) {
        return R"({"category": 3, "name": "Cidadania e Direitos", "questions": [)" + question +
               "]}";
    };
    const Case cases[] = {
        {"not JSON", "3.json", "{\"category\": 3,"},
        {"category differs from the name", "4.json",
         one(R"({"question": "q", "options": ["a", "b", "c"]})")},
        {"two options", "3.json", one(R"({"question": "q", "options": ["a", "b"]})")},
        {"an empty option", "3.json", one(R"({"question": "q", "options": ["a", "", "c"]})")},
        {"a number as option", "3.json", one(R"({"question": "q", "options": ["a", 2, "c"]})")},
        {"the same option twice", "3.json",
         one(R"({"question": "q", "options": ["a", "b", "a"]})")},
        {"no question text", "3.json", one(R"({"options": ["a", "b", "c"]})")},
        {"questions not a list", "3.json", R"({"category": 3, "name": "C", "questions": {}})"},
        {"a file not named after a category", "perguntas.json", one("")},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        WriteText(folder.Path() / c.name, c.text);
        // Reaching ADD_FAILURE means that Load took the file. An exception of another type is not
        // caught here and fails the test as well.
        try {
            server::QuestionSeed::Load(folder.Path());
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const server::SeedError& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
    }
    // A missing folder is no error but an empty result, unlike a folder with a bad file.
    // AServerWithoutItsSeedFolderKeepsTheStoredBank covers the same case on a running server.
    TempFolder folder;
    EXPECT_FALSE(server::QuestionSeed::Load(folder.Path() / "missing"));
}

class QuestionRouteTest : public ServerFixture {
  protected:
    // One download, taken apart. Blocks are keyed by the category number as text. Ids are keyed by
    // question text, because the text identifies a question across restarts while its id is what
    // is being tested.
    struct Bank {
        std::string version;
        std::map<std::string, std::vector<std::string>> blocks;
        // question text -> id
        std::map<std::string, int> ids;
    };

    // The server may send the bank packed or plain and says which in a header; both end up as the
    // same text here.
    Bank Download() {
        const TestReply reply = Client().Post("/getQuestions", "{}");
        EXPECT_EQ(reply.status, 200);
        const std::string text = reply.Header("_comp") == "gzip" ? Expand(reply) : reply.body;
        Bank bank{reply.Header("_questionsversion"), ReadBank(text), {}};
        for (const auto& [category, lines] : bank.blocks) {
            for (const std::string& line : lines) {
                bank.ids[Json::parse(line)["question"].get<std::string>()] = LineId(line);
            }
        }
        return bank;
    }

    // Undoes Base64 first and gzip second. A failure in either gives an empty text, which then
    // shows as missing blocks in the test and not as a crash.
    static std::string Expand(const TestReply& raw) {
        auto packed = server::Base64::Decode(raw.body);
        auto text = packed ? server::Gzip::Expand(*packed, 64 << 20) : std::nullopt;
        return text ? *text : std::string();
    }

    // The bank version as userProgress announces it to a device that holds version 1. Without an
    // announcement the result is "0", which then differs from the version of the download.
    std::string Synced() {
        const std::string token = RegisterAndLogin("ana@example.com");
        auto reply = Call("userProgress", {{"returnInfos", {{"questions", 1}}}}, token);
        return std::to_string(reply.body.value("questionsLastUpdate", int64_t(0)));
    }
};

TEST_F(QuestionRouteTest, ServesEveryShippedQuestionOnceWithItsId) {
    const Bank bank = Download();
    const auto shipped = server::QuestionSeed::Load(kShippedQuestions);
    ASSERT_TRUE(shipped);
    ASSERT_EQ(bank.blocks.size(), 14u);
    std::set<int> ids;
    std::size_t lines = 0;
    for (const auto& [category, block] : bank.blocks) {
        for (const std::string& line : block) {
            ++lines;
            ASSERT_EQ(line.rfind("{\"id\":", 0), 0u) << line;
            const Json record = Json::parse(line);
            EXPECT_EQ(record["id"], LineId(line));
            EXPECT_TRUE(ids.insert(LineId(line)).second) << "ids are unique: " << line;
        }
    }
    // Equal counts, together with every shipped text being found below, mean that nothing is left
    // out or served twice.
    EXPECT_EQ(lines, shipped->size());
    for (const QuestionRow& q : *shipped) {
        EXPECT_TRUE(bank.ids.count(q.question)) << q.question;
    }
    // The version the start-up synchronisation announces is the bank's.
    EXPECT_EQ(Synced(), bank.version);
}

TEST_F(QuestionRouteTest, IdsAndVersionStayUntilTheFilesChange) {
    const auto seed = CopySeed();
    Restart();
    const Bank before = Download();

    // With the clock moved on, a version made anew from the time would differ, so an equal one
    // shows that it was kept.
    AdvanceClock(60'000);
    Restart();
    const Bank same = Download();
    EXPECT_EQ(same.version, before.version) << "restarting changes nothing";
    EXPECT_EQ(same.ids, before.ids);

    // Drop the first question of category 3, add one to category 9.
    Json file3 = Json::parse(std::ifstream(seed / "questions" / "3.json"));
    const std::string dropped = file3["questions"][0]["question"];
    // Moves from second to first place in its file once the other is erased, so its id must not
    // depend on the position.
    const std::string kept = file3["questions"][1]["question"];
    file3["questions"].erase(0);
    WriteText(seed / "questions" / "3.json", file3.dump());
    Json file9 = Json::parse(std::ifstream(seed / "questions" / "9.json"));
    file9["questions"].push_back({{"question", "Quantos minutos tem um tempo de futebol?"},
                                  {"options", {"45", "30", "60"}}});
    WriteText(seed / "questions" / "9.json", file9.dump());
    AdvanceClock(60'000);
    Restart();

    const Bank after = Download();
    EXPECT_NE(after.version, before.version);
    // Compared as numbers, since as text "9" would come after "10".
    EXPECT_GT(std::stoll(after.version), std::stoll(before.version));
    EXPECT_EQ(after.ids.count(dropped), 0u);
    EXPECT_EQ(after.ids.at(kept), before.ids.at(kept));
    const int added = after.ids.at("Quantos minutos tem um tempo de futebol?");
    // `before` still holds the dropped question, so this also shows that its id is not given to
    // the new one.
    for (const auto& [text, id] : before.ids) EXPECT_NE(id, added) << text;
    // One question dropped and one added leave the count as it was.
    EXPECT_EQ(after.ids.size(), before.ids.size());
    EXPECT_EQ(Synced(), after.version);
}

TEST_F(QuestionRouteTest, AServerWithoutItsSeedFolderKeepsTheStoredBank) {
    const Bank before = Download();
    // The folder does not exist, so after the restart the questions can come from the store alone,
    // filled by the first start.
    settings.seedDir = data_->Path() / "nowhere";
    Restart();
    const Bank after = Download();
    EXPECT_EQ(after.version, before.version);
    EXPECT_EQ(after.ids, before.ids);
}

}  // namespace
}  // namespace server_test
