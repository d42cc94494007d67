/*
 * Pins down where the data folder lies and when it comes into being. A path set by the program
 * wins over the environment, and the environment is searched in a fixed order. Setting a path
 * touches nothing on disk; the first request for the path creates the folder and clears out
 * leftover temporary files. The tests change process-wide environment variables, so a scope guard
 * restores them.
 */
#include "engine/platform/DataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "tests/engine/EngineTestBase.h"

namespace {

using engine::DataFolder;

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
  public:
    // A null value removes the variable. The name is kept as a bare pointer and must outlive this
    // object, while the value is used only during the constructor and may be a temporary. The old
    // value is copied before setenv can invalidate the pointer from getenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, perhaps after someone else had set it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    // Empty optional means the variable was not set, which differs from set to an empty string.
    std::optional<std::string> old_;
};

class DataFolderTest : public vorn::test::EngineTest {};

TEST_F(DataFolderTest, DefaultLocationFollowsTheEnvironment) {
    struct Case {
        const char* dataDir;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // VORN_DATA_DIR is taken as it stands, while the XDG and home folders get a subfolder
    // appended. The third row shows that an empty variable counts as unset.
    const Case cases[] = {
        {"/srv/vorn", "/xdg", "/home/u", "/srv/vorn"},
        {nullptr, "/xdg", "/home/u", "/xdg/vorn"},
        {"", "", "/home/u", "/home/u/.local/share/vorn"},
        {nullptr, nullptr, nullptr, "vorn-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ScopedEnv dataDir("VORN_DATA_DIR", c.dataDir);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DataFolder::GetDefaultPath(), c.expected);
    }
}

TEST_F(DataFolderTest, OverridesAreCreatedOnFirstUse) {
    std::string nested = tempDir + "/deep/er/data/";
    ScopedEnv dataDir("VORN_DATA_DIR", (tempDir + "/from-env").c_str());

    DataFolder::SetPath(nested);
    EXPECT_FALSE(std::filesystem::exists(nested));
    // The trailing slash is dropped, so joining a file name gives a single separator.
    EXPECT_EQ(DataFolder::GetPath(), tempDir + "/deep/er/data");
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(DataFolder::GetFilePath("PPrefs.sav"), tempDir + "/deep/er/data/PPrefs.sav");

    // Without a set path the environment decides.
    DataFolder::SetPath("");
    EXPECT_EQ(DataFolder::GetPath(), tempDir + "/from-env");
    EXPECT_TRUE(std::filesystem::is_directory(tempDir + "/from-env"));
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsLogged) {
    // A plain file stands where the parent folder would have to be, so creation must fail. The
    // path is still returned and the failure goes to the error log.
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(tempDir + "/file", "x"));
    DataFolder::SetPath(tempDir + "/file/sub");
    EXPECT_EQ(DataFolder::GetPath(), tempDir + "/file/sub");
    EXPECT_TRUE(ErrorLogged("file/sub"));
}

TEST_F(DataFolderTest, LeftoverTemporaryFilesGoAtFirstUse) {
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(tempDir + "/.global.sav.tmp~1-1", "torn"));
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(tempDir + "/global.sav", "whole"));
    DataFolder::SetPath(tempDir);
    // Called for its side effect: the first use does the cleaning.
    DataFolder::GetPath();
    EXPECT_EQ(engine::FileSystem::ListFiles(tempDir), (std::vector<std::string>{"global.sav"}));
    // Needed besides the listing, because ListFiles leaves out temporary names even while the
    // files still exist.
    EXPECT_FALSE(engine::FileSystem::Exists(tempDir + "/.global.sav.tmp~1-1"));
    EXPECT_TRUE(AnyContains(warnings, "temporary"));
}

}  // namespace
