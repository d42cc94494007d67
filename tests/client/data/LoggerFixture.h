/*
 * Gives logger tests a client, an in-process server and a view of three places where log entries
 * can be: the Logger's buffer, the log file and the server's database. A test logs something,
 * moves time on with Advance or waits with PumpUpload, and then looks at Buffered, FileEntries or
 * StoredUploads. The Logger's state is static and would outlive a test, so it is reset before and
 * after each one; NewProcess also resets it midway to imitate a restart.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/core/Global.h"
#include "client/data/Logger.h"
#include "engine/app/Engine.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Prefs.h"
#include "tests/client/net/ServerTestFixture.h"

namespace vorn::test {

// One parsed entry of the log file.
struct LogFileEntry {
    std::int64_t time = 0;
    char level = '?';
    std::string str;
};

// What the reference server stored of one upload.
struct StoredUpload {
    std::string deviceId;
    std::string version;
    std::string text;
};

// The client against a fresh in-process server, with the logger started
// fresh in each test and stopped after it.
class LoggerFixture : public ServerTestFixture {
  protected:
    void SetUp() override {
        Logger::Reset();
        ServerTestFixture::SetUp();
    }
    void TearDown() override {
        Logger::Reset();
        engine::FileSystem::Reset();
        ServerTestFixture::TearDown();
    }

    std::string LogPath() const { return (clientData / "logs.log").string(); }
    // When ReadFile yields no value the text is empty, so a log not yet written gives no entries
    // rather than an error.
    std::string FileText() const {
        return engine::FileSystem::ReadFile(LogPath()).value_or(std::string());
    }

    // Splits on LOG_SEPARATOR and reads each piece as time, bar, level letter, newline, message.
    // In "17|E\nboom" the bar is at 2 and the newline at 4, so the time is 17, the level E and the
    // text boom. A malformed piece fails the test and is left out of the result.
    static std::vector<LogFileEntry> Parse(const std::string& text) {
        std::vector<LogFileEntry> entries;
        const std::string sep(Logger::LOG_SEPARATOR);
        std::size_t at = text.find(sep);
        // With no separator at all, the position is npos and counts as 0, so an empty file passes.
        EXPECT_EQ(at == std::string::npos ? 0 : at, 0u) << "text before the first separator";
        while (at != std::string::npos) {
            const std::size_t begin = at + sep.size();
            const std::size_t next = text.find(sep, begin);
            const std::string piece =
                text.substr(begin, next == std::string::npos ? std::string::npos : next - begin);
            // The position moves on before the continue statements below; otherwise a skipped
            // piece would be parsed forever.
            at = next;
            if (piece.empty()) continue;
            LogFileEntry entry;
            const std::size_t bar = piece.find('|');
            const std::size_t newline = piece.find('\n');
            EXPECT_NE(bar, std::string::npos) << piece;
            EXPECT_EQ(newline, bar + 2) << piece;
            if (bar == std::string::npos || newline != bar + 2) continue;
            entry.time = std::stoll(piece.substr(0, bar));
            entry.level = piece[bar + 1];
            entry.str = piece.substr(newline + 1);
            entries.push_back(entry);
        }
        return entries;
    }
    std::vector<LogFileEntry> FileEntries() const { return Parse(FileText()); }

    // A restart of the app: the logger and the preferences as a new process
    // finds them on disk.
    static void NewProcess() {
        // Preferences are saved before they are reset, so that values held in memory are on disk
        // for the next process to find.
        engine::Prefs::Save();
        engine::Prefs::Reset();
        Logger::Reset();
        Global::Reset();
    }

    static int Owed() { return engine::Prefs::GetInt(Logger::PREF_SEND_LOGS_REQUIRED, 0); }

    // One frame after `seconds` of engine time.
    void Advance(double seconds) {
        clock->Step(seconds);
        engine::Engine::RunFrame();
    }

    bool PumpUpload() {
        // A failed upload ends the wait too, so a test has to look at logERROR to tell it from a
        // finished one.
        return Pump([] { return !Logger::sendingLogs() || Logger::logERROR(); });
    }

    std::vector<StoredUpload> StoredUploads() const {
        std::vector<StoredUpload> uploads;
        sqlite3* db = nullptr;
        const auto file = settings.dataDir / "vorn.db";
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file;
            // SQLite usually hands back a handle even when opening fails, and that handle must be
            // closed as well.
            sqlite3_close(db);
            return uploads;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT device_id, version, text FROM uploaded_logs ORDER BY id",
                               -1, &stmt, nullptr) == SQLITE_OK) {
            auto column = [&](int i) {
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                // A NULL column gives a null pointer and becomes an empty string; the byte count
                // keeps text with zero bytes in it whole.
                return bytes ? std::string(bytes, sqlite3_column_bytes(stmt, i)) : std::string();
            };
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                uploads.push_back({column(0), column(1), column(2)});
            }
        } else {
            ADD_FAILURE() << sqlite3_errmsg(db);
        }
        // The statement goes before the connection, because sqlite3_close refuses to close while
        // one is still open. After a failed prepare it is null, and finalizing null does nothing.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return uploads;
    }

    // The buffered entries' texts, oldest first.
    static std::vector<std::string> Buffered() {
        std::vector<std::string> texts;
        // Each text is the level letter, a space and the message, such as "E boom", so one
        // comparison covers both.
        for (const auto& log : Logger::logs())
            texts.push_back(std::string(1, log.level) + " " + log.str);
        return texts;
    }
};

}  // namespace vorn::test
