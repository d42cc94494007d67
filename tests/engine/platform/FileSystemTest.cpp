/*
 * Exercises whole-file writes that either replace the target completely or leave it as it was. The
 * data goes to a temporary file in the same folder, which is then renamed over the target;
 * injected faults stop that sequence at chosen steps. After success and failure alike the tests
 * look at the target's contents and at the raw folder listing, where a forgotten temporary file
 * would show. Listing, clean-up, deletion and folder creation follow at the end.
 */
#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/engine/EngineTestBase.h"

namespace {

using engine::FileSystem;
namespace fs = std::filesystem;

class FileSystemTest : public vorn::test::EngineTest {
  protected:
    std::string PathOf(const std::string& name) const { return tempDir + "/" + name; }

    // Every entry of the folder, hidden ones included.
    std::vector<std::string> RawListing() const {
        // Uses the standard iterator because FileSystem::ListFiles hides temporary files, the very
        // thing these tests look for. Sorted since the iteration order is unspecified.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tempDir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FileSystemTest, WritesReadsAndReplacesWholeFiles) {
    std::string path = PathOf("doc.sav");
    // The explicit length keeps the zero byte, which would otherwise end the string after "a".
    std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, binary));
    EXPECT_EQ(FileSystem::ReadFile(path), binary);
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "second"));
    EXPECT_EQ(FileSystem::ReadFile(path), "second");
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, ""));
    // An empty file reads as an empty string, whereas a missing one gives nullopt.
    EXPECT_EQ(FileSystem::ReadFile(path), "");
    // No temporary file stays behind.
    EXPECT_EQ(RawListing(), (std::vector<std::string>{"doc.sav"}));

    // 3145745 bytes, large and not a multiple of a usual block size, so a write that stops part
    // way would show in the size.
    std::string big(3 * 1024 * 1024 + 17, 'x');
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, big));
    EXPECT_EQ(FileSystem::ReadFile(path)->size(), big.size());
}

// The client's files hold the session token: only their owner may read them,
// whatever the process's umask, and a file that was readable to others
// before is replaced by an owner-only one.
TEST_F(FileSystemTest, FilesAreWrittenOwnerOnlyWhateverTheUmask) {
    const std::string path = PathOf("session.sav");
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "old"));
    // Makes the old file readable to others, so its mode would show if the replacement took it
    // over.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // The last mask strips even owner rights: a file created with 0600 under 0277 ends up as 0400.
    // Passing the mode at creation is therefore not enough to get 0600 in every case.
    for (const ::mode_t mask : {::mode_t{0}, ::mode_t{022}, ::mode_t{077}, ::mode_t{0277}}) {
        SCOPED_TRACE(mask);
        // The umask belongs to the whole process. The result is stored and checked only after the
        // old mask is back, because a failing ASSERT would leave the test with the mask still
        // changed.
        const ::mode_t previous = ::umask(mask);
        const bool written = static_cast<bool>(FileSystem::WriteFileAtomic(path, "token"));
        ::umask(previous);
        ASSERT_TRUE(written);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // Drops the file type bits and keeps the permission and special bits.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(FileSystem::ReadFile(path), "token");
    }
}

TEST_F(FileSystemTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    std::string path = PathOf("doc.sav");
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "old contents"));
    struct Case {
        FileSystem::Fault fault;
        const char* step;
    };
    // The second column is the word the error message must contain, so a log line tells which step
    // failed.
    const Case cases[] = {{FileSystem::Fault::Write, "write"},
                          {FileSystem::Fault::Sync, "flush"},
                          {FileSystem::Fault::Rename, "rename"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        FileSystem::SetFault(c.fault);
        engine::FileResult result = FileSystem::WriteFileAtomic(path, "new contents");
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.step), std::string::npos) << result.error;
        EXPECT_EQ(FileSystem::ReadFile(path), "old contents");
        // The temporary file must be removed on the failure path as well.
        EXPECT_EQ(RawListing(), (std::vector<std::string>{"doc.sav"}));
    }
    // Clears the injected fault; the write after it shows that the failures left nothing behind
    // that blocks later writes.
    FileSystem::Reset();
    EXPECT_TRUE(FileSystem::WriteFileAtomic(path, "new contents"));
    EXPECT_EQ(FileSystem::ReadFile(path), "new contents");
}

TEST_F(FileSystemTest, WritesThatCannotHappenReportWhy) {
    // No such folder.
    engine::FileResult missing = FileSystem::WriteFileAtomic(PathOf("nope/doc.sav"), "x");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("No such file"), std::string::npos) << missing.error;
    // A folder where the file should go stays a folder.
    fs::create_directory(PathOf("taken"));
    // The inner folder makes the target non-empty, so its survival shows that nothing was removed
    // to make room.
    fs::create_directory(PathOf("taken/inside"));
    EXPECT_FALSE(FileSystem::WriteFileAtomic(PathOf("taken"), "x"));
    EXPECT_TRUE(fs::is_directory(PathOf("taken/inside")));
    EXPECT_EQ(RawListing(), (std::vector<std::string>{"taken"}));

    std::string error;
    EXPECT_EQ(FileSystem::ReadFile(PathOf("absent"), &error), std::nullopt);
    EXPECT_NE(error.find("absent"), std::string::npos);
}

TEST_F(FileSystemTest, AReadOnlyFolderKeepsTheOldFile) {
    const std::string path = PathOf("doc.sav");
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "old"));
    // Folder permissions do not bind the superuser, so the refused creation
    // of the temporary file is injected there; others get the real folder.
    const bool superuser = geteuid() == 0;
    if (superuser) {
        FileSystem::SetFault(FileSystem::Fault::Create);
    } else {
        // Without write permission on the folder no new file can be created in it, though doc.sav
        // itself stays writable. Falling back to writing in place would thus be noticed below.
        ASSERT_EQ(chmod(tempDir.c_str(), 0555), 0);
    }
    const engine::FileResult result = FileSystem::WriteFileAtomic(path, "new");
    FileSystem::Reset();
    // Comes before the checks, so the folder is writable again whatever they find.
    chmod(tempDir.c_str(), 0755);
    EXPECT_FALSE(result);
    // The injected fault and the real refusal must produce the same text.
    EXPECT_NE(result.error.find("create temporary file: Permission denied"), std::string::npos)
        << result.error;
    EXPECT_EQ(FileSystem::ReadFile(path), "old");
    EXPECT_EQ(RawListing(), (std::vector<std::string>{"doc.sav"}));
}

TEST_F(FileSystemTest, ListingSkipsFoldersAndLeftoverTemporaryFiles) {
    for (const char* name : {"b.sav", "a.sav", ".hidden", "logs.log"}) {
        ASSERT_TRUE(FileSystem::WriteFileAtomic(PathOf(name), name));
    }
    fs::create_directory(PathOf("resources"));
    // What a crash in the middle of a write leaves.
    ASSERT_TRUE(FileSystem::WriteFileAtomic(PathOf(".a.sav.tmp~4242-7"), "torn"));
    EXPECT_TRUE(FileSystem::IsTemporaryName(".a.sav.tmp~4242-7"));
    // The leading dot is part of the pattern; without it the name is an ordinary file.
    EXPECT_FALSE(FileSystem::IsTemporaryName("a.sav.tmp~4242-7"));

    // Ordinary hidden files are listed, in sorted order, while the folder and the torn file are
    // left out.
    EXPECT_EQ(FileSystem::ListFiles(tempDir),
              (std::vector<std::string>{".hidden", "a.sav", "b.sav", "logs.log"}));
    // Returns the number of files removed.
    EXPECT_EQ(FileSystem::RemoveTemporaryFiles(tempDir), 1);
    EXPECT_FALSE(FileSystem::Exists(PathOf(".a.sav.tmp~4242-7")));
    EXPECT_TRUE(FileSystem::Exists(PathOf("a.sav")));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(FileSystem::ListFiles(PathOf("missing")).empty());
}

TEST_F(FileSystemTest, DeleteAndFolders) {
    std::string path = PathOf("x.sav");
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "x"));
    EXPECT_TRUE(FileSystem::Delete(path));
    EXPECT_FALSE(FileSystem::Exists(path));
    EXPECT_TRUE(FileSystem::Delete(path));  // already gone
    EXPECT_TRUE(FileSystem::CreateDirectories(PathOf("a/b/c")));
    EXPECT_TRUE(fs::is_directory(PathOf("a/b/c")));
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, "x"));
    // A plain file already has this name, so no folder can be made there.
    EXPECT_FALSE(FileSystem::CreateDirectories(path));
}

}  // namespace
