#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/net/Server.h"
#include "engine/loop/VirtualClock.h"
#include "server/GameServer.h"
#include "server/api/Json.h"

namespace vorn::test {

// What the two handlers of one Server::Call received.
struct Outcome {
    int calls = 0;
    int errors = 0;
    JSON value = JSON::Null();
    JSON error = JSON::Null();
    std::function<void()> onAny;

    Server::Callback Call() {
        return [this](JSON v) {
            ++calls;
            value = v;
            if (onAny) onAny();
        };
    }
    Server::Callback CallError() {
        return [this](JSON e) {
            ++errors;
            error = e;
            if (onAny) onAny();
        };
    }
    int Handled() const { return calls + errors; }
};

// One process of the client against a fresh `vorn-server` on a free loopback
// port: the server serves on its own thread, the client stays on the test's
// thread and runs frame by frame on a virtual clock, its HTTP client driven
// in the Input phase as the app does. Each test starts from empty client and
// server data folders.
class ServerTestFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Stops the server and starts it again with `settings` (the store stays).
    void RestartServer();
    server::ServerSettings settings;

    // Frames until `done` holds, waiting on the network between frames; false
    // when the wall-clock bound passed first.
    bool Pump(const std::function<bool()>& done,
              std::chrono::milliseconds bound = std::chrono::seconds(20));
    // Exactly `count` frames, without waiting on the network.
    void Frames(int count);

    // Server::Init against the server's redirect file, pumped to its end.
    void InitAgainstServer();
    // Registers `email` and signs it in through Server::Call; the token goes
    // to Server::token(). Returns the user id.
    std::int64_t SignIn(const std::string& email, const std::string& password = "segredo1");
    // Runs one call to its end and returns what the handlers got.
    Outcome CallAndWait(const std::string& function, const JSON& fields = JSON::Null());
    // An API base where nothing listens.
    static std::string DeadBase();
    // Moves the server's clock on; its timers run at its next RunTimers().
    void AdvanceServerClock(std::int64_t ms) { serverNow_ += ms; }

    // Client-thread log lines, in order.
    std::vector<std::string> ClientLog();
    int CountClientLog(const std::string& line);
    int CountClientLogStartingWith(const std::string& prefix);

    std::filesystem::path root;
    std::filesystem::path clientData;
    std::shared_ptr<engine::VirtualClock> clock;
    std::unique_ptr<server::GameServer> gameServer;
    std::string base;

  private:
    std::atomic<std::int64_t> serverNow_{1'700'000'000'000};
    std::mutex logMutex_;
    std::vector<std::string> clientLog_;
};

}  // namespace vorn::test
