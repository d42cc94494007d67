/*
 * Checks the local side of the logger: capturing engine messages, buffering them, writing them to
 * the file, capping its size and switching off after a failure. Messages gather in memory and are
 * appended when the sixteenth arrives or when the app changes focus or quits. A file found over
 * the cap is thinned before that append. Logger's state is static, so NewProcess() stands in for a
 * restart, while the file and the preferences carry over. Tests therefore set up the disk first,
 * then call Logger::Init(), log, force a write and read the file back.
 */
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/client/data/LoggerFixture.h"

namespace vorn::test {
namespace {

class LoggerTest : public LoggerFixture {
  protected:
    void SetUp() override {
        LoggerFixture::SetUp();
        // Errors start uploads, which these tests keep out of the way: an app
        // that is quitting sends nothing. (NewProcess() clears the flag.)
        Global::SetOnClosing(true);
        // After NewProcess() has cleared the closing flag an upload can start. With this address
        // it fails, and the file keeps its entries for the checks.
        Server::SetServerURL(DeadBase());
    }
};

TEST_F(LoggerTest, EntriesCarryTimeLevelLetterAndText) {
    ASSERT_TRUE(Logger::Init());
    struct Case {
        engine::LogLevel level;
        std::string message;
        char letter;
        std::string stored;
    };
    const Case cases[] = {
        {engine::LogLevel::Info, "Olá, informação", 'L', "Olá, informação"},
        {engine::LogLevel::Warning, "cuidado\nsegunda linha", 'W', "cuidado\nsegunda linha"},
        {engine::LogLevel::Warning, std::string(5000, 'w'), 'W', std::string(3000, 'w') + "..."},
        {engine::LogLevel::Info, std::string(3000, 'i'), 'L', std::string(3000, 'i')},
        // The engine gives no stack trace yet: the marker stays, empty.
        {engine::LogLevel::Error, "falhou", 'E', "falhou STACKTRACE: "},
        {engine::LogLevel::Error, std::string(3001, 'e'), 'E',
         std::string(3000, 'e') + "... STACKTRACE: "},
    };
    // Entry times are in milliseconds, so a step of 0.25 s adds 250. The clock moves before the
    // message is written, which puts the first entry at the start time plus 250.
    std::int64_t time = engine::VirtualClock::kDefaultUtcStart;
    std::string expected;
    for (const Case& c : cases) {
        clock->Step(0.25);
        engine::Engine::RunFrame();
        time += 250;
        engine::Log::Write(c.level, c.message);
        expected += LoggerFormat::Entry(time, c.letter, c.stored);
    }
    Logger::OnFocusApp(false);
    EXPECT_EQ(FileText(), expected);
    // The write does not set this counter back: after it, the counter still stands at six, one for
    // each case.
    EXPECT_EQ(Logger::logCounterToSave(), static_cast<int>(std::size(cases)));
}

// HandleLog() is called directly because the engine hands over no stack trace. The trace has its
// own limit of 3000 characters, apart from the message's, and is dropped for a warning.
TEST_F(LoggerTest, HandleLogCutsTheStackTraceApartFromTheMessage) {
    ASSERT_TRUE(Logger::Init());
    Logger::HandleLog("msg", std::string(4000, 's'), engine::LogLevel::Error);
    Logger::HandleLog("aviso", "pilha ignorada", engine::LogLevel::Warning);
    ASSERT_TRUE(Logger::Save(true));
    const auto entries = FileEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].str, "msg STACKTRACE: " + std::string(3000, 's') + "...");
    EXPECT_EQ(entries[1].str, "aviso");
}

TEST_F(LoggerTest, TheSixteenthEntryWritesTheBufferAtOnce) {
    ASSERT_TRUE(Logger::Init());
    for (int i = 0; i < 15; ++i) engine::Log::Info("linha " + std::to_string(i));
    // Ends a frame on purpose, to show that the end of a frame does not write a buffer of fifteen
    // either.
    Frames(1);
    EXPECT_EQ(FileText(), "") << "fifteen entries stay buffered";
    EXPECT_EQ(Logger::logs().size(), 15u);

    // The sixteenth is written with the others at once, not at the end of
    // the frame: a crash later in the frame loses nothing of them.
    engine::Log::Info("linha 15");
    const auto entries = FileEntries();
    ASSERT_EQ(entries.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(entries[i].str, "linha " + std::to_string(i));
    EXPECT_TRUE(Logger::logs().empty());

    // Inside a frame too: twenty messages give one write of sixteen, and the
    // last four wait.
    engine::Engine::AddHook(engine::FramePhase::Update, [] {
        for (int i = 0; i < 20; ++i) engine::Log::Info("no quadro");
    });
    // The hook starts with an empty buffer. Its sixteenth message brings the file to 16 + 16 = 32
    // entries, and 20 - 16 = 4 stay in memory.
    Frames(1);
    EXPECT_EQ(FileEntries().size(), 32u);
    EXPECT_EQ(Logger::logs().size(), 4u);
}

TEST_F(LoggerTest, FocusPauseAndQuitWriteWhatIsBuffered) {
    ASSERT_TRUE(Logger::Init());
    engine::Log::Info("antes do foco");
    Logger::OnFocusApp(false);
    EXPECT_EQ(FileEntries().size(), 1u);
    engine::Log::Warning("antes de sair");
    Logger::OnQuitApp();
    ASSERT_EQ(FileEntries().size(), 2u);
    EXPECT_EQ(FileEntries()[1].str, "antes de sair");

    // Appending: a new process adds to what is there.
    NewProcess();
    ASSERT_TRUE(Logger::Init());
    engine::Log::Info("depois");
    // Gaining focus writes the buffer just as losing it does.
    Logger::OnFocusApp(true);
    ASSERT_EQ(FileEntries().size(), 3u);
    EXPECT_EQ(FileEntries()[2].str, "depois");

    Logger::Clear();
    EXPECT_EQ(FileText(), "");
    engine::Log::Info("após limpar");
    Logger::OnFocusApp(false);
    ASSERT_EQ(FileEntries().size(), 1u);
}

// A file of `count` entries of `size` bytes each.
std::string OldFile(int count, std::size_t size) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string entry =
            LoggerFormat::Entry(1600000000000 + i, 'L', "antiga " + std::to_string(i) + " ");
        entry.resize(size, 'x');
        text += entry;
    }
    return text;
}

TEST_F(LoggerTest, AFileOverTheCapKeepsItsNewestFourFifthsBeforeTheNextWrite) {
    const std::string old = OldFile(1000, 1200);
    ASSERT_EQ(old.size(), 1200000u);
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(LogPath(), old));
    ASSERT_TRUE(Logger::Init());
    engine::Log::Info("nova");
    Logger::OnFocusApp(false);

    // Of 1000 old entries floor(0.8 * 1000) = 800 stay, numbers 200 to 999. The new entry and the
    // warning about the limit make 802. The warning comes last and gives the size before the cut.
    const auto entries = FileEntries();
    ASSERT_EQ(entries.size(), 802u);
    EXPECT_EQ(entries.front().str.substr(0, 11), "antiga 200 ");
    EXPECT_EQ(entries[799].str.substr(0, 11), "antiga 999 ");
    EXPECT_EQ(entries[800].str, "nova");
    EXPECT_EQ(entries[801].level, 'W');
    EXPECT_EQ(entries[801].str, "log filesize LIMIT! 1200000 > 1000000");
    // The kept entries are byte for byte the old ones.
    EXPECT_EQ(FileText().substr(0, 800 * 1200), old.substr(200 * 1200));
}

// 1000 * 1000 bytes is exactly the cap, and only a larger file is cut. The size is checked before
// the append, so the new entry may take the file over the cap until a later write.
TEST_F(LoggerTest, AFileAtTheCapIsNotCut) {
    const std::string old = OldFile(1000, 1000);
    ASSERT_EQ(old.size(), 1000000u);
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(LogPath(), old));
    ASSERT_TRUE(Logger::Init());
    engine::Log::Info("nova");
    Logger::OnFocusApp(false);
    EXPECT_EQ(FileEntries().size(), 1001u);
    EXPECT_TRUE(FileText().starts_with(old));
}

TEST_F(LoggerTest, AFailedCapRewriteLeavesTheOldFileAndSwitchesTheLoggerOff) {
    const std::string old = OldFile(1000, 1200);
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(LogPath(), old));
    ASSERT_TRUE(Logger::Init());
    engine::Log::Info("nova");
    // The fault is set only after the old file has been prepared, and cleared right after the one
    // write it is meant for. It belongs to FileSystem as a whole and would otherwise reach later
    // writes too.
    engine::FileSystem::SetFault(engine::FileSystem::Fault::Rename);
    Logger::OnFocusApp(false);
    engine::FileSystem::SetFault(engine::FileSystem::Fault::None);

    EXPECT_TRUE(Logger::logERROR());
    // Nothing was appended either: after a failed rewrite the new entry is not added to the
    // oversized file.
    EXPECT_EQ(FileText(), old);
    EXPECT_TRUE(engine::Prefs::GetString(Logger::PREF_ERROR_IN_LOG).starts_with("ERROR_IN_LOG : "));
}

TEST_F(LoggerTest, AFailedWriteSwitchesTheLoggerOffUntilTheNextStartReportsIt) {
    // Every append fails as on a full disk.
    std::filesystem::create_symlink("/dev/full", LogPath());
    ASSERT_TRUE(Logger::Init());
    engine::Log::Info("primeira");
    Logger::OnFocusApp(false);

    ASSERT_TRUE(Logger::logERROR());
    EXPECT_FALSE(Logger::logginEnabled());
    EXPECT_FALSE(Logger::isIntercepting());
    const std::string reason = engine::Prefs::GetString(Logger::PREF_ERROR_IN_LOG);
    EXPECT_TRUE(reason.starts_with("ERROR_IN_LOG : cannot append to " + LogPath())) << reason;
    EXPECT_TRUE(reason.ends_with(" STACKTRACE: ")) << reason;

    // Off for the rest of the process: nothing captured, nothing sent.
    const std::size_t buffered = Logger::logs().size();
    engine::Log::Error("depois da falha");
    EXPECT_EQ(Logger::logs().size(), buffered);
    int told = 0;
    // Starts as true so that the false checked below must come from the callback.
    bool result = true;
    Logger::Send([&](bool ok) {
        ++told;
        result = ok;
    });
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(result);
    EXPECT_FALSE(Logger::Init());

    // The next start, on a healthy disk, reports the failure once, as an error.
    std::filesystem::remove(LogPath());
    NewProcess();
    EXPECT_EQ(engine::Prefs::GetString(Logger::PREF_ERROR_IN_LOG), reason);
    ASSERT_TRUE(Logger::Init());
    EXPECT_EQ(engine::Prefs::GetString(Logger::PREF_ERROR_IN_LOG), "");
    const auto entries = FileEntries();  // written before the (failing) upload
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, 'E');
    // The marker appears twice: the saved reason already ends with one, and reporting it as an
    // error adds another.
    EXPECT_EQ(entries[0].str, "Found Saved -> ERROR_IN_LOG! :" + reason + " STACKTRACE: ");
    EXPECT_TRUE(Logger::sendingLogs()) << "an error starts an upload";

    NewProcess();
    ASSERT_TRUE(Logger::Init());
    EXPECT_EQ(FileEntries().size(), 1u) << "reported only once";
}

TEST_F(LoggerTest, AFileThatCannotBeOpenedFailsInit) {
    // A directory at the log path cannot be opened as a file, so this failure already shows in
    // Init(), not at the first append.
    std::filesystem::create_directory(LogPath());
    EXPECT_FALSE(Logger::Init());
    EXPECT_TRUE(Logger::logERROR());
    EXPECT_TRUE(engine::Prefs::GetString(Logger::PREF_ERROR_IN_LOG)
                    .starts_with("ERROR_IN_LOG : cannot open"));
}

TEST_F(LoggerTest, MessagesOfOtherThreadsAreNotCaptured) {
    ASSERT_TRUE(Logger::Init());
    std::thread other([] { engine::Log::Error("de outra thread"); });
    // The join makes sure the other thread's message has been handled before the buffer is
    // checked.
    other.join();
    EXPECT_TRUE(Logger::logs().empty());
    EXPECT_FALSE(Logger::sendingLogs());
    engine::Log::Info("da thread principal");
    EXPECT_EQ(Logger::logs().size(), 1u);
}

}  // namespace
}  // namespace vorn::test
