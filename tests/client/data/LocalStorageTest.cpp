/*
 * Checks the path of a document from memory to its scrambled .sav file and back. LocalStorage::Get
 * loads or creates a storage and keeps it in a registry; a change through a node's mutator sets
 * needSaving, and CheckAllNeedsSaving writes the marked storages and clears the flag. The tests
 * read the result with ReadCrypto, and use Restart to drop what is in memory so that the next Get
 * has to read the disk. Others cover clearing, damaged files and failed writes, after which the
 * document must stay marked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StorageFixture.h"
#include "client/data/Scramble.h"

using namespace vorn;

namespace {

using LocalStorageTest = StorageFixture;

std::string RawBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(LocalStorageTest, FirstInitOfPreferencesCreatesScrambledEmptyDocument) {
    PPrefs::Init();
    ASSERT_TRUE(Exists("PPrefs.sav"));
    std::string raw = RawBytes(PathOf("PPrefs.sav"));
    // The raw bytes must equal Scramble applied with the storage's own bits; ReadCrypto then
    // undoes it and returns the plain text.
    EXPECT_EQ(raw, Scramble("{}", LocalStorage::scrambleBits()));
    EXPECT_NE(raw, "{}");
    EXPECT_EQ(LocalStorage::ReadCrypto(PathOf("PPrefs.sav")), "{}");
}

TEST_F(LocalStorageTest, GetReturnsTheSameStorageAndNeverCreatesWhenNotAsked) {
    LocalStorage* a = LocalStorage::Get("global", true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(LocalStorage::Get("global", true), a);
    EXPECT_EQ(LocalStorage::Get("global", false), a);

    // With false, a name that has neither a registered storage nor a file gives null, so callers
    // must check the result.
    EXPECT_EQ(LocalStorage::Get("12345", false), nullptr);
    EXPECT_FALSE(Exists("12345.sav"));
    // Not registered either: a later creating Get builds it.
    LocalStorage* user = LocalStorage::Get("12345", true);
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(Exists("12345.sav"));
}

TEST_F(LocalStorageTest, ChangeThroughAnyNodeReachesDiskAtTheNextSaveCheck) {
    LocalStorage* s = LocalStorage::Get("global", true);
    s->data.Set("user", JSON::Parse(R"({"name":"Ana","scores":{"1":10}})"));
    LocalStorage::CheckAllNeedsSaving();
    EXPECT_FALSE(s->needSaving);

    // A deep change made through a child's mutator marks the document.
    s->data["user"]["scores"].Set("1", 25);
    EXPECT_TRUE(s->needSaving);
    LocalStorage::CheckAllNeedsSaving();
    EXPECT_FALSE(s->needSaving);
    EXPECT_EQ(LocalStorage::ReadCrypto(s->filePath),
              R"({"user":{"name":"Ana","scores":{"1":25}}})");

    // Dropping the registry forces the next Get to load from disk, and passing false shows that
    // the file was there to load.
    Restart();
    LocalStorage* again = LocalStorage::Get("global", false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->data["user"]["scores"]["1"].AsInt(), 25);
}

TEST_F(LocalStorageTest, DirectContainerEditIsWrittenOnlyWithTheNextSave) {
    LocalStorage* s = LocalStorage::Get("global", true);
    // dict() reaches the container under the node, so no mutator runs and nothing marks the
    // document; the check below then leaves the file at {}.
    s->data.dict()->insert_or_assign("quiet", JSON(1));
    EXPECT_FALSE(s->needSaving);
    LocalStorage::CheckAllNeedsSaving();
    EXPECT_EQ(LocalStorage::ReadCrypto(s->filePath), "{}");
    // UpdateJson rebuilds the text from the container and gets the document marked, which is how
    // the quiet edit reaches the disk.
    s->data.UpdateJson();
    LocalStorage::CheckAllNeedsSaving();
    EXPECT_EQ(LocalStorage::ReadCrypto(s->filePath), R"({"quiet":1})");
}

TEST_F(LocalStorageTest, ClearEmptiesDocumentInMemoryAndOnDisk) {
    LocalStorage* s = LocalStorage::Get("global", true);
    s->data.Set("a", 1);
    s->CheckNeedsSaving();
    EXPECT_EQ(s->Clear(), s);
    EXPECT_EQ(s->data.ToString(), "{}");
    EXPECT_EQ(LocalStorage::ReadCrypto(s->filePath), "{}");
    // The fresh document is still watched.
    s->data.Set("b", 2);
    EXPECT_TRUE(s->needSaving);
}

TEST_F(LocalStorageTest, ClearAllStorageDeletesOnlySavFilesAndKeepsDocumentsInMemory) {
    LocalStorage* s = LocalStorage::Get("global", true);
    s->data.Set("kept", "na memória");
    s->CheckNeedsSaving();
    PPrefs::Set("deviceID", "abc");
    LocalStorage::CheckAllNeedsSaving();
    // Near misses for the .sav filter: a name with .sav in the middle, and an extension that
    // merely starts with it.
    for (const char* other : {"logs.log", "questions.sav.tmp", "notes.savx"}) {
        std::ofstream(PathOf(other)) << "x";
    }
    std::filesystem::create_directories(folder / "resources");
    // No storage in this test opened this one: deletion goes by what is in the folder, not by the
    // registry.
    std::ofstream(PathOf("questions.sav")) << "x";

    LocalStorage::ClearAllStorage();

    EXPECT_FALSE(Exists("global.sav"));
    EXPECT_FALSE(Exists("PPrefs.sav"));
    EXPECT_FALSE(Exists("questions.sav"));
    for (const char* other : {"logs.log", "questions.sav.tmp", "notes.savx", "resources"}) {
        EXPECT_TRUE(Exists(other)) << other;
    }
    // The registry is untouched; the next save writes the document back.
    EXPECT_EQ(LocalStorage::Get("global", false), s);
    EXPECT_EQ(s->data["kept"], "na memória");
    // Save is called outright, because no change since the last save has marked the document for
    // the periodic check.
    s->Save();
    EXPECT_TRUE(Exists("global.sav"));
}

TEST_F(LocalStorageTest, UnreadableFileIsKeptAsideAndTheDocumentStillTakesWrites) {
    // The first two are not JSON. The last two are valid JSON but not objects, and a document has
    // to be a map, so they are set aside in the same way.
    const std::vector<std::string> damaged = {"{\"a\":", "not json at all", "[1,2,3]", "\"text\""};
    for (const auto& text : damaged) {
        // Without this, the second pass would get the storage registered by the first and would
        // not read the damaged file.
        Restart();
        LocalStorage::WriteCrypto(PathOf("global.sav"), text);
        LocalStorage* s = LocalStorage::Get("global", false);
        ASSERT_NE(s, nullptr) << text;
        EXPECT_TRUE(s->data.IsMap()) << text;
        EXPECT_EQ(LocalStorage::ReadCrypto(PathOf("global.sav.bad")), text);
        s->data.Set("after", 1);
        LocalStorage::CheckAllNeedsSaving();
        EXPECT_EQ(LocalStorage::ReadCrypto(PathOf("global.sav")), R"({"after":1})") << text;
    }
}

TEST_F(LocalStorageTest, FailedSaveIsLoggedAndRetriedAtTheNextCheck) {
    std::vector<std::string> errors;
    engine::Log::SetListener(
        [&](engine::LogLevel level, const std::string& message, const std::string&) {
            if (level == engine::LogLevel::Error) errors.push_back(message);
        });
    LocalStorage* s = LocalStorage::Get("global", true);
    // A folder where the file should be makes every write fail, even as root.
    std::filesystem::remove(s->filePath);
    // The child folder makes the path a non-empty directory, which can be neither opened for
    // writing nor replaced by renaming a file onto it.
    std::filesystem::create_directories(std::filesystem::path(s->filePath) / "blocker");
    s->data.Set("a", 1);
    LocalStorage::CheckAllNeedsSaving();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("ERROR CheckAllNeedsSaving :", 0), 0u) << errors[0];
    // The flag outlives the failed write, which is what lets the next check try again without a
    // new change.
    EXPECT_TRUE(s->needSaving);

    std::filesystem::remove_all(s->filePath);
    LocalStorage::CheckAllNeedsSaving();
    EXPECT_FALSE(s->needSaving);
    EXPECT_EQ(LocalStorage::ReadCrypto(s->filePath), R"({"a":1})");
}

TEST_F(LocalStorageTest, TrySaveLogsAFailureNamingTheCallerAndKeepsTheDocumentMarked) {
    std::vector<std::string> errors;
    engine::Log::SetListener(
        [&](engine::LogLevel level, const std::string& message, const std::string&) {
            if (level == engine::LogLevel::Error) errors.push_back(message);
        });
    LocalStorage* s = LocalStorage::Get("global", true);
    std::filesystem::remove(s->filePath);
    std::filesystem::create_directories(std::filesystem::path(s->filePath) / "blocker");
    s->data.Set("a", 1);
    // TrySave reports the failure through its return value and one log line, so the caller has no
    // exception to handle here.
    EXPECT_FALSE(s->TrySave("LocalLogin"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("LocalLogin: could not save global: ", 0), 0u) << errors[0];
    EXPECT_TRUE(s->needSaving);

    std::filesystem::remove_all(s->filePath);
    EXPECT_TRUE(s->TrySave("LocalLogin"));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(s->needSaving);
    EXPECT_EQ(LocalStorage::ReadCrypto(s->filePath), R"({"a":1})");
}

TEST_F(LocalStorageTest, ReadCryptoOfMissingFileThrows) {
    EXPECT_THROW(LocalStorage::ReadCrypto(PathOf("questions.sav")), std::runtime_error);
}

}  // namespace
