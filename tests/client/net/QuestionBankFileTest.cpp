// The bank file on the device: the scrambled round trip, the local load and
// its status, and the stored bank version.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "client/net/Server.h"
#include "tests/client/net/QuestionBankFixture.h"

namespace vorn::test {
namespace {

using Status = Server::QuestionStatus;

// The tests put a bank file or a stored version on disk, call Restart() to drop what is in memory,
// and then look at the status, the bank and the version that a load produces. RawFile shows the
// bytes as stored, which the fixture's ReadBankFile would unscramble.
class QuestionBankFileTest : public QuestionBankFixture {
  protected:
    static std::string RawFile() {
        // Binary mode keeps the byte count exact for the size comparison. A file that cannot be
        // opened gives an empty string.
        std::ifstream in(Server::QuestionsFilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(QuestionBankFileTest, SavedBankLoadsBackInANewProcess) {
    // The text is a preamble followed by pairs of category id and block, cut at the degree sign:
    // two lines for category 5 and one for category 7.
    const std::string bank = "cabeçalho" + kDeg + "5" + kDeg + QuestionLine(1, "Ação?") + "\n" +
                             QuestionLine(2) + kDeg + "7" + kDeg + QuestionLine(9);
    ASSERT_TRUE(Server::SaveLocalQuestions(bank));
    EXPECT_EQ(Server::QuestionsFilePath(), (folder / "questions.sav").string());
    // Scrambled on disk, like every storage file.
    EXPECT_NE(RawFile(), bank);
    // Scrambling changes the bytes but not their number.
    EXPECT_EQ(RawFile().size(), bank.size());

    Restart();
    // The priorities are only set in memory, so this comes after Restart(), which would drop them,
    // and before the load, which uses them.
    SetStoredPriorities(R"({"5":[{"prob":0.5,"idRanges":[{"begin":2,"end":3}]}]})");
    EXPECT_EQ(Server::questionStatus(), Status::NONE);
    Server::LoadLocalQuestions();
    EXPECT_EQ(Server::questionStatus(), Status::DONE);
    EXPECT_EQ(Bank(),
              (std::map<std::string, std::vector<std::string>>{
                  {"5", {QuestionLine(1, "Ação?"), QuestionLine(2)}}, {"7", {QuestionLine(9)}}}));
    // The priorities are built against the bank just loaded.
    ASSERT_EQ(Server::questionPriorities().count("5"), 1u);
    // The range covers ids 2 and 3. The bank holds only id 2, as the second line of category 5, so
    // the result is the position 1 and not the id.
    EXPECT_EQ(Server::questionPriorities().at("5").at(0).questionsIndex,
              (std::vector<std::int32_t>{1}));
}

TEST_F(QuestionBankFileTest, WithoutAUsableFileTheLoadFailsAndTheVersionIsForgotten) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"no file", [] {}},
        {"a file without a category", [] { WriteBankFile("nada aqui"); }},
        {"an empty file", [] { WriteBankFile(""); }},
        {"a folder where the file should be",
         [this] { std::filesystem::create_directories(folder / "questions.sav"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all also clears the folder that one case puts in the file's place; a plain remove
        // would do for a file only.
        std::filesystem::remove_all(folder / "questions.sav");
        Restart();
        // The version is saved to disk, so the check at the end of the loop can tell whether
        // forgetting it was saved too.
        StoreVersion(JSON(std::int64_t{1'700'000'000'123}));
        ASSERT_EQ(Server::QuestionsLastUpdate(), 1'700'000'000'123);
        c.prepare();
        // The log is not cleared between cases, so each case counts only the errors added since
        // this point.
        const int errorsBefore = CountLog(engine::LogLevel::Error, "Problem loading questions : ");

        Server::LoadLocalQuestions();
        EXPECT_EQ(Server::questionStatus(), Status::FAIL);
        EXPECT_TRUE(Server::questionsCrude().empty());
        EXPECT_EQ(CountLog(engine::LogLevel::Error, "Problem loading questions : ") - errorsBefore,
                  1);
        // The next start tells the server it holds no bank, so it gets one.
        Restart();
        // 1 is what is reported when no version is stored. Reading it after a restart shows that
        // the old number has left the disk and not just memory.
        EXPECT_EQ(Server::QuestionsLastUpdate(), 1);
    }
}

TEST_F(QuestionBankFileTest, LocalLoadRunsOnlyFromTheStartState) {
    WriteBankFile(kDeg + "5" + kDeg + QuestionLine(1));
    Server::LoadLocalQuestions();
    ASSERT_EQ(Server::questionStatus(), Status::DONE);

    // A second load does not read the file again.
    WriteBankFile(kDeg + "8" + kDeg + QuestionLine(4));
    Server::LoadLocalQuestions();
    EXPECT_EQ(Server::questionStatus(), Status::DONE);
    EXPECT_EQ(Server::questionsCrude().count("8"), 0u);
    EXPECT_EQ(Server::questionsCrude().count("5"), 1u);

    // Nor after a failure in the same process.
    for (const Status s : {Status::FAIL, Status::LOADING}) {
        SCOPED_TRACE(Server::StatusName(s));
        Restart();
        // The file for category 8 is still there and usable, so the status alone keeps this load
        // from running.
        Server::SetQuestionStatus(s);
        Server::LoadLocalQuestions();
        EXPECT_EQ(Server::questionStatus(), s);
        EXPECT_TRUE(Server::questionsCrude().empty());
    }
}

TEST_F(QuestionBankFileTest, ASaveThatCannotBeWrittenReportsIt) {
    // A folder with something in it stands where the file belongs, so the save can neither open
    // that path for writing nor simply replace it.
    std::filesystem::create_directories(folder / "questions.sav" / "inside");
    EXPECT_FALSE(Server::SaveLocalQuestions(kDeg + "5" + kDeg + QuestionLine(1)));
    EXPECT_EQ(CountLog(engine::LogLevel::Error, "SaveLocalQuestions: "), 1);
}

TEST_F(QuestionBankFileTest, TheStoredVersionIsOneWhenThereIsNone) {
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"", 1},  // key absent
        {"null", 1}, {"0", 1}, {"false", 1}, {"1700000000123", 1'700'000'000'123}, {"42", 42},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        Restart();
        // The order matters: Restart() drops the storage held in memory, then the file goes, so
        // the next access finds nothing left from the case before.
        std::filesystem::remove(folder / "global.sav");
        // An empty text leaves the key out, while "null" stores the key with a null value. Both
        // read as 1, as do 0 and false.
        if (!stored.empty()) Global().Set("questionsLastUpdate", JSON::Parse(stored));
        EXPECT_EQ(Server::QuestionsLastUpdate(), expected);
    }
}

TEST_F(QuestionBankFileTest, NoDownloadWhenTheSynchronisationNamesNoNewerBank) {
    for (const char* answer : {"null", "false", "0"}) {
        SCOPED_TRACE(answer);
        EXPECT_FALSE(Server::CheckQuestionsLastUpdate(JSON::Parse(answer)));
        EXPECT_FALSE(Server::CheckQuestionsLastUpdate(JSON::Null()));
        EXPECT_EQ(Server::questionStatus(), Status::NONE);
        // The status alone would not show a request started on the side, so the HTTP client is
        // asked as well.
        EXPECT_EQ(engine::HttpClient::ActiveCount(), 0u);
    }
}

}  // namespace
}  // namespace vorn::test
