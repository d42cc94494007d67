/*
 * Tests a store of typed values that lives in memory and is saved to a text file in the data
 * folder. The file is read on first access; changes mark the store as unsaved, and an explicit
 * Save or the end of a frame writes them. Resetting the store stands for a new run, so what is
 * read afterwards must come from disk. Damaged files, failed saves and leftovers of an interrupted
 * save must not break the store or lose the previous file.
 */
#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include "tests/engine/EngineTestBase.h"

namespace {

using engine::FileSystem;
using engine::Prefs;

class PrefsTest : public vorn::test::EngineTest {
  protected:
    // Drops what is in memory and reads the file again, as the next run would.
    static void Reload() { Prefs::Reset(); }
    std::string FilePath() const { return tempDir + "/prefs.txt"; }
};

TEST_F(PrefsTest, ValuesSurviveAReload) {
    // Tab and newline separate fields and entries in the file and the backslash starts an escape,
    // so all three must be escaped to survive in keys and values.
    Prefs::SetString("name", "José\tda Silva\nline two \\ backslash");
    Prefs::SetString("", "empty key");
    Prefs::SetString("tab\tkey", "");
    // Written as a subtraction because 2147483648 does not fit an int literal, and negating it
    // would not give an int.
    Prefs::SetInt("count", -2147483647 - 1);
    Prefs::SetInt("max", 2147483647);
    Prefs::SetFloat("ratio", 0.1f);
    Prefs::SetFloat("tiny", 1.17549435e-38f);
    Prefs::SetFloat("version", 17.1f);
    ASSERT_TRUE(Prefs::Save());
    Reload();
    EXPECT_EQ(Prefs::GetString("name"), "José\tda Silva\nline two \\ backslash");
    EXPECT_EQ(Prefs::GetString(""), "empty key");
    // Asked through HasKey because an empty value looks the same as the default for a missing key.
    EXPECT_TRUE(Prefs::HasKey("tab\tkey"));
    EXPECT_EQ(Prefs::GetInt("count"), -2147483647 - 1);
    EXPECT_EQ(Prefs::GetInt("max"), 2147483647);
    EXPECT_EQ(Prefs::GetFloat("ratio"), 0.1f);  // exact: floats are written in full
    EXPECT_EQ(Prefs::GetFloat("tiny"), 1.17549435e-38f);
    EXPECT_EQ(Prefs::GetFloat("version"), 17.1f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsTest, OneNamespaceWithTypedReads) {
    EXPECT_EQ(Prefs::GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(Prefs::GetInt("missing", 42), 42);
    Prefs::SetInt("key", 5);
    // Read as another type: the default.
    EXPECT_EQ(Prefs::GetString("key", "d"), "d");
    EXPECT_EQ(Prefs::GetFloat("key", 1.5f), 1.5f);
    // A key has one value of one type, so storing text replaces the integer instead of standing
    // beside it.
    Prefs::SetString("key", "now text");
    EXPECT_EQ(Prefs::GetInt("key", -1), -1);
    EXPECT_EQ(Prefs::GetString("key"), "now text");

    Prefs::DeleteKey("key");
    EXPECT_FALSE(Prefs::HasKey("key"));
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::DeleteAll();
    // The deletion has to reach the file too, or the old keys would return on reload.
    ASSERT_TRUE(Prefs::Save());
    Reload();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("b"));

    // Infinity is refused: nothing is stored and the error names the key.
    Prefs::SetFloat("bad", std::numeric_limits<float>::infinity());
    EXPECT_FALSE(Prefs::HasKey("bad"));
    EXPECT_TRUE(ErrorLogged("bad"));
}

TEST_F(PrefsTest, WritesOnlyWhenSomethingChanged) {
    EXPECT_FALSE(Prefs::HasKey("x"));
    EXPECT_TRUE(Prefs::Save());
    EXPECT_FALSE(FileSystem::Exists(FilePath()));  // nothing to write yet

    Prefs::SetInt("x", 1);
    EXPECT_TRUE(Prefs::HasUnsavedChanges());
    ASSERT_TRUE(Prefs::Save());
    // Removed behind the store's back, so that an unneeded write would show as the file coming
    // back.
    FileSystem::Delete(FilePath());
    Prefs::SetInt("x", 1);  // the same value: not a change
    Prefs::DeleteKey("never set");
    EXPECT_FALSE(Prefs::HasUnsavedChanges());
    Prefs::Save();
    EXPECT_FALSE(FileSystem::Exists(FilePath()));
}

TEST_F(PrefsTest, LoadsLazilyFromTheFileOnDisk) {
    // The format is a header line with a version, then one entry per line: type letter, key and
    // value, parted by tabs. After C++ unescaping the file holds two backslashes and a
    // backslash-n, which the store reads as one backslash and a newline.
    ASSERT_TRUE(FileSystem::WriteFileAtomic(FilePath(),
                                            "vorn-prefs 1\ni\tSendLogsRequired\t3\n"
                                            "s\tERROR_IN_LOG\tdisk \\\\full\\n\n"
                                            "f\tvolume\t0.75\n"));
    EXPECT_EQ(Prefs::GetInt("SendLogsRequired"), 3);
    EXPECT_EQ(Prefs::GetString("ERROR_IN_LOG"), "disk \\full\n");
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.75f);
}

TEST_F(PrefsTest, ADamagedFileGivesAnEmptyStoreAndIsKeptAside) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"garbage", std::string("\x01\x02\xff garbage", 11)},
        {"wrong header", "vorn-prefs 2\ni\ta\t1\n"},
        {"no header", "i\ta\t1\n"},
        {"empty", ""},
        {"missing value", "vorn-prefs 1\ni\ta\n"},
        {"extra field", "vorn-prefs 1\ni\ta\t1\t2\n"},
        {"not an integer", "vorn-prefs 1\ni\ta\t12x\n"},
        {"integer too large", "vorn-prefs 1\ni\ta\t99999999999\n"},
        {"not a float", "vorn-prefs 1\nf\ta\tone\n"},
        {"unknown type", "vorn-prefs 1\nb\ta\ttrue\n"},
        {"bad escape", "vorn-prefs 1\ns\ta\tx\\q\n"},
        {"escape at the end", "vorn-prefs 1\ns\ta\tx\\\n"},
        {"cut short", "vorn-prefs 1\ns\tgood\tvalue\ns\ta\tpartial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the lookups: with values still in memory the new file would not be
        // read.
        Reload();
        errors.clear();
        ASSERT_TRUE(FileSystem::WriteFileAtomic(FilePath(), c.text));
        EXPECT_FALSE(Prefs::HasKey("a"));
        // The "cut short" file has a whole entry named "good" before the broken one. It is dropped
        // as well: a file is accepted entirely or not at all.
        EXPECT_FALSE(Prefs::HasKey("good"));
        // One error for two lookups, because the file is loaded once and not again after failing.
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_TRUE(ErrorLogged("prefs.txt"));
        // The damaged contents are kept byte for byte under another name, so the next save does
        // not destroy them.
        EXPECT_EQ(FileSystem::ReadFile(FilePath() + ".corrupt"), c.text);
        // The store works on and writes a sound file again.
        Prefs::SetInt("after", 1);
        ASSERT_TRUE(Prefs::Save());
        Reload();
        EXPECT_EQ(Prefs::GetInt("after"), 1);
        FileSystem::Delete(FilePath());
    }
}

TEST_F(PrefsTest, AFailedSaveKeepsTheValuesAndIsNotRetriedEveryFrame) {
    Prefs::SetInt("progress", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetInt("progress", 2);
    FileSystem::SetFault(FileSystem::Fault::Rename);
    Frame();  // the end of the frame tries, fails and logs once
    Frame();
    Frame();
    // Three frames but one attempt: after a failure the automatic save waits, which spares the log
    // and the disk.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Prefs::HasUnsavedChanges());
    EXPECT_EQ(Prefs::GetInt("progress"), 2);

    FileSystem::Reset();
    Frame();
    EXPECT_TRUE(Prefs::HasUnsavedChanges());  // still waiting for a change or a Save()
    // A new change makes the store try again at the end of the next frame.
    Prefs::SetInt("progress", 3);
    Frame();
    EXPECT_FALSE(Prefs::HasUnsavedChanges());
    Reload();
    EXPECT_EQ(Prefs::GetInt("progress"), 3);
}

TEST_F(PrefsTest, TemporaryFilesOfAnInterruptedSaveAreIgnored) {
    ASSERT_TRUE(FileSystem::WriteFileAtomic(FilePath(), "vorn-prefs 1\ni\tlevel\t4\n"));
    // A save that died before its rename.
    std::string leftover = tempDir + "/.prefs.txt.tmp~99999-1";
    // The torn text ends inside a key, so reading it in place of the real file would give an error
    // and no "level".
    ASSERT_TRUE(FileSystem::WriteFileAtomic(leftover, "vorn-prefs 1\ni\tlev"));
    // Setting the folder anew makes the next access count as a first use, which is when leftovers
    // are removed.
    engine::DataFolder::SetPath(tempDir);  // as at the start of a run
    EXPECT_EQ(Prefs::GetInt("level"), 4);
    EXPECT_FALSE(FileSystem::Exists(leftover));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
