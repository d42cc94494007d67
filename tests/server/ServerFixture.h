#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/GameServer.h"
#include "server/api/Json.h"
#include "tests/server/TestHttpClient.h"

namespace server_test {

using server::Json;

// A fresh temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// An "/app" answer, with its body parsed when it is JSON (after expanding a
// "_comp: gzip" body).
struct ApiResult {
    int status = 0;
    Json body;
    TestReply raw;
};

// Starts the server in-process on a free loopback port with a fresh data
// folder, a cheap PBKDF2 count, test hooks on and a virtual clock. Captures
// the engine log while it runs.
class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Tests that need other settings change `settings` and call this.
    void Restart();
    server::ServerSettings settings;
    // Replaces PBKDF2 when set before Restart (e.g. one that waits for the test).
    server::PasswordHasher::KeyDerivation derive;

    TestHttpClient Client() const;
    ApiResult Call(const std::string& function, const Json& fields, const std::string& token = "");
    ApiResult CallRaw(const std::string& body, const std::string& token = "");
    // Registers and signs in; returns the token.
    std::string RegisterAndLogin(const std::string& email, const std::string& password = "segredo1",
                                 const std::string& name = "Ana");

    void AdvanceClock(int64_t ms) { now_ += ms; }
    std::vector<std::string> LogLines();
    std::filesystem::path DataDir() const { return data_->Path() / "data"; }
    std::filesystem::path ContentDir() const { return data_->Path() / "content"; }
    // Copies the shipped questions, catalog and terms into the temporary
    // folder and points `settings.seedDir` there, so a test may edit them;
    // call Restart() after editing. Returns the copy.
    std::filesystem::path CopySeed();

    static ApiResult Parse(TestReply reply);

    std::unique_ptr<TempFolder> data_;
    std::unique_ptr<server::GameServer> server_;
    std::atomic<int64_t> now_{1'700'000'000'000};

  private:
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace server_test
