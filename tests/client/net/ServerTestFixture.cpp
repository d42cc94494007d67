/*
 * Builds and tears down a whole client and game server around each test and moves the client
 * forward one frame at a time. SetUp resets the client and engine, hooks the HTTP client into the
 * Input phase and starts the server, whose address RestartServer hands to the client. From then on
 * the client advances only when Pump or Frames steps the virtual clock and runs a frame, while the
 * server works on its own thread. The two threads share the log, guarded by a mutex, and the
 * server's clock value, which is atomic.
 */
#include "tests/client/net/ServerTestFixture.h"

#include <unistd.h>

#include <random>
#include <thread>

#include "engine/app/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "tests/client/ui/UiTestSupport.h"
#include "tests/engine/net/TestHttpServer.h"

namespace vorn::test {

namespace {

// The client and its scenes, then the engine services these tests drive.
void ResetClientAndEngine() {
    // Runs at both ends of a test. SetUp must install its data path, clock and hook after this, so
    // that they land on an engine that has already been reset.
    vorn::uitest::ResetUiStatics();
    engine::Engine::Reset();
    engine::HttpClient::Reset();
    engine::Prefs::Reset();
    engine::Device::Reset();
}

}  // namespace

void ServerTestFixture::SetUp() {
    std::random_device entropy;
    // The process id and a random number keep test processes that run at the same time out of each
    // other's folders.
    root = std::filesystem::temp_directory_path() /
           ("vorn-server-client-" + std::to_string(::getpid()) + "-" + std::to_string(entropy()));
    clientData = root / "client";
    std::filesystem::create_directories(clientData);

    engine::Log::SetEcho(false);
    {
        std::lock_guard lock(logMutex_);
        clientLog_.clear();
    }
    // Taken here, on the test's thread, and copied into the listener, which may itself run on
    // other threads.
    const std::thread::id mainThread = std::this_thread::get_id();
    engine::Log::SetListener(
        [this, mainThread](engine::LogLevel, const std::string& message, const std::string&) {
            // The server logs from its own thread; only the client's lines count.
            if (std::this_thread::get_id() != mainThread) return;
            std::lock_guard lock(logMutex_);
            clientLog_.push_back(message);
        });

    ResetClientAndEngine();
    engine::DataFolder::SetPath(clientData.string());
    clock = std::make_shared<engine::VirtualClock>();
    engine::Engine::SetClock(clock);
    // Without this hook a frame would not update the HTTP client, and Pump would wait in vain for
    // answers.
    engine::Engine::AddHook(engine::FramePhase::Input, [] { engine::HttpClient::Update(); });

    settings.host = "127.0.0.1";
    // Port 0 lets the system choose a free port; the real one is known only after Start, through
    // BaseUrl.
    settings.port = 0;
    settings.dataDir = root / "server";
    settings.contentDir = root / "server-content";
    settings.testHooks = true;
    // A low iteration count keeps password hashing quick in tests.
    settings.pbkdf2Iterations = 1000;
    RestartServer();
}

void ServerTestFixture::RestartServer() {
    // Null on the first call from SetUp. Later the old server is stopped before a new one opens
    // the same data folder.
    if (gameServer) gameServer->Stop();
    gameServer = std::make_unique<server::GameServer>(
        settings, server::Clock([this] { return serverNow_.load(); }));
    gameServer->Start();
    base = gameServer->BaseUrl();
    // A restart on port 0 may land on another port, so both client addresses are set again.
    Server::SetServerRedirectURL(base + "/vorn_redirect_21.json");
    Server::SetServerURL(base);
}

// Order matters: the client is reset first, then the server stops, and only then is the log
// listener removed, since the server's thread can call it until that point. The folders go last,
// when nothing uses them.
void ServerTestFixture::TearDown() {
    ResetClientAndEngine();
    engine::DataFolder::Reset();
    if (gameServer) gameServer->Stop();
    gameServer.reset();
    engine::Log::Reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// The bound is real time while the frames advance virtual time, so a slow network costs frames,
// not a wrong result. A condition that already holds returns true without running a frame, and the
// second check skips a needless wait.
bool ServerTestFixture::Pump(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        clock->Step(1.0 / 60);
        engine::Engine::RunFrame();
        if (done()) break;
        engine::HttpClient::Wait(5);
    }
    return true;
}

void ServerTestFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        clock->Step(1.0 / 60);
        engine::Engine::RunFrame();
    }
}

void ServerTestFixture::InitAgainstServer() {
    bool ended = false;
    Server::Init([&] { ended = true; });
    ASSERT_TRUE(Pump([&] { return ended; }));
    ASSERT_TRUE(Server::canTrustURL());
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value.
std::int64_t ServerTestFixture::SignIn(const std::string& email, const std::string& password) {
    Outcome reg = CallAndWait("register", JSON::Rec({{"email", email},
                                                     {"name", "Ana"},
                                                     {"password", password},
                                                     {"agree_terms_conditions", 1},
                                                     {"deviceId", "device-1"}}));
    EXPECT_EQ(reg.calls, 1) << reg.error.ToString();
    Outcome login = CallAndWait(
        "login", JSON::Rec({{"login", email}, {"password", password}, {"deviceId", "device-1"}}));
    EXPECT_EQ(login.calls, 1) << login.error.ToString();
    Server::SetToken(login.value["token"].Str());
    EXPECT_FALSE(Server::token().empty());
    return login.value["id"].AsLong();
}

// The handlers write into this local through a pointer, so it is returned only after one of them
// has run.
Outcome ServerTestFixture::CallAndWait(const std::string& function, const JSON& fields) {
    Outcome outcome;
    Server::Call(function, fields, outcome.Call(), outcome.CallError());
    EXPECT_TRUE(Pump([&] { return outcome.Handled() > 0; })) << function;
    return outcome;
}

std::string ServerTestFixture::DeadBase() {
    return "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort());
}

std::vector<std::string> ServerTestFixture::ClientLog() {
    // Returns a copy, so callers can walk the lines without holding the lock.
    std::lock_guard lock(logMutex_);
    return clientLog_;
}

int ServerTestFixture::CountClientLog(const std::string& line) {
    int count = 0;
    for (const std::string& message : ClientLog()) count += message == line;
    return count;
}

// For lines whose tail varies, where the whole-line match of CountClientLog can't be used.
int ServerTestFixture::CountClientLogStartingWith(const std::string& prefix) {
    int count = 0;
    for (const std::string& message : ClientLog()) count += message.starts_with(prefix);
    return count;
}

}  // namespace vorn::test
