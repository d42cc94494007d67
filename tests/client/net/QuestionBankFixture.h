/*
 * Gives the question bank tests a private data folder, a captured log, and helpers that write,
 * read and compare banks. SetUp prepares folder and log before it resets the client, and TearDown
 * takes them down again, starting with the HTTP client. What WriteBankFile and StoreVersion leave
 * is on disk and survives Restart(), while SetStoredPriorities changes memory only and has to
 * follow the last Restart(). The log listener and its readers share log_ under logMutex_.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "client/app/ClientReset.h"
#include "client/data/JSON.h"
#include "client/data/LocalStorage.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"

namespace vorn::test {

// A fresh data folder and a fresh question bank per test, with the log
// captured. Restart() is what a new process sees: the files stay, nothing
// is in memory.
class QuestionBankFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id together keep tests running in parallel out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("vorn-questions-" + std::string(info->test_suite_name()) + "-" + info->name() +
                  "-" + std::to_string(::getpid()));
        // Process ids are reused, so an earlier run that was cut short may have left a folder of
        // the same name.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::DataFolder::SetPath(folder.string());
        engine::Log::SetEcho(false);
        // The listener holds a pointer to this fixture, so TearDown has to reset the log before
        // the fixture is destroyed.
        engine::Log::SetListener(
            [this](engine::LogLevel level, const std::string& message, const std::string&) {
                std::lock_guard lock(logMutex_);
                log_.emplace_back(level, message);
            });
        engine::HttpClient::Reset();
        // Restarting comes last, so the client begins with the new folder and the capturing log
        // already in place.
        Restart();
    }

    void TearDown() override {
        engine::HttpClient::Reset();
        Restart();
        engine::DataFolder::Reset();
        engine::Log::Reset();
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::filesystem::remove_all(folder, ec);
    }

    static void Restart() { ResetClient(); }

    // The returned JSON shares its content with the storage: a Set() on it is seen by Server.
    // Nothing is saved to disk here.
    static JSON Global() { return LocalStorage::Get("global", true)->data; }
    static void SetStoredPriorities(const std::string& text) {
        Global().Set("questionPriorities", JSON::Parse(text));
    }

    // The bank version on disk, as a synchronisation would leave it.
    static void StoreVersion(const JSON& version) {
        LocalStorage* global = LocalStorage::Get("global", true);
        global->data.Set("questionsLastUpdate", version);
        global->Save();
    }

    static void WriteBankFile(const std::string& text) {
        // Written through WriteCrypto, so the file has the scrambled form the loader expects.
        LocalStorage::WriteCrypto(Server::QuestionsFilePath(), text);
    }
    static std::string ReadBankFile() {
        return LocalStorage::ReadCrypto(Server::QuestionsFilePath());
    }

    // The loaded bank as plain strings, for comparisons.
    static std::map<std::string, std::vector<std::string>> Bank() {
        std::map<std::string, std::vector<std::string>> bank;
        for (const auto& [id, lines] : Server::questionsCrude()) {
            // The entry is created before its lines are copied, so a category with an empty block
            // still appears in the result.
            auto& out = bank[id];
            for (std::string_view line : lines) out.emplace_back(line);
        }
        return bank;
    }

    int CountLog(engine::LogLevel level, const std::string& prefix) {
        std::lock_guard lock(logMutex_);
        int count = 0;
        // The comparison and the prefix test form one bool, which adds 1 only when both hold.
        for (const auto& [l, message] : log_) count += l == level && message.starts_with(prefix);
        return count;
    }
    std::vector<std::string> LogLines() {
        std::lock_guard lock(logMutex_);
        std::vector<std::string> lines;
        for (const auto& entry : log_) lines.push_back(entry.second);
        return lines;
    }

    std::filesystem::path folder;

  private:
    std::mutex logMutex_;
    std::vector<std::pair<engine::LogLevel, std::string>> log_;
};

// "°" in UTF-8, for building bank texts.
inline const std::string kDeg = "\xC2\xB0";

// One question line in the server's shape.
inline std::string QuestionLine(int id, const std::string& question = "Pergunta") {
    // The question goes in unescaped, so a caller passes it as it has to stand inside a JSON
    // string.
    return "{\"id\": " + std::to_string(id) + ", \"question\": \"" + question +
           "\", \"options\": [\"certa\", \"errada\", \"outra\"]}";
}

}  // namespace vorn::test
