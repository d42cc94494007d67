/*
 * Opens a LoggerFile on a real path in a temporary folder under several umasks, then reads the
 * mode from the file system and the text back through the same object.
 */
#include "client/data/LoggerFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using namespace vorn;

namespace {

// The log file is owner-only whatever the umask, and one left readable to
// others by an older version is tightened when it is opened again.
TEST(LoggerFileTest, TheLogIsOwnerOnly) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vorn-loggerfile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "log.txt").string();
    struct Case {
        const char* what;
        bool existsReadable;
        ::mode_t umask;
    };
    const Case cases[] = {
        {"new file, permissive umask", false, 0},
        {"new file, usual umask", false, 022},
        {"old file readable to all", true, 022},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        if (c.existsReadable) {
            ASSERT_EQ(::close(::creat(path.c_str(), 0644)), 0);
            // creat applies the umask to its mode, so chmod sets 0644 for certain; a strict umask
            // could otherwise hide the case being tested.
            ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        }
        // The umask belongs to the whole process, so the old one is kept and put back before the
        // checks, which may leave the test early.
        const ::mode_t previous = ::umask(c.umask);
        LoggerFile file;
        file.Open(path);
        file.Append("entrada\n");
        ::umask(previous);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask drops the file type bits that st_mode also holds.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(file.ReadAll(), "entrada\n");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
