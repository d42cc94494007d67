/*
 * Checks what creating the Main component does with the state an earlier run left on the device:
 * which files, server addresses and log-in survive, depending on the stored version and
 * environment, and when changed data reaches the disk. The fixture gives each test a reset engine,
 * preferences and configuration. Device plants the old state and has to run before Start, which
 * creates Main; the tests then read the outcome back from the preferences, the addresses in use
 * and the saved files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "../data/StorageFixture.h"
#include "client/app/ClientReset.h"
#include "client/app/Main.h"
#include "client/core/Global.h"
#include "client/data/Logger.h"
#include "client/match/Room.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "engine/app/Engine.h"
#include "engine/loop/VirtualClock.h"
#include "engine/platform/Config.h"
#include "engine/platform/Device.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

using namespace vorn;

namespace {

// Two pairs of addresses that differ, one from the configuration and one as if stored by an
// earlier run, so a test can tell which pair was chosen.
constexpr const char* kDefaultApi = "http://default.test";
constexpr const char* kDefaultSocket = "ws://default.test/ws";
constexpr const char* kLearntApi = "http://learnt.test";
constexpr const char* kLearntSocket = "ws://learnt.test/ws";

class MainCreationTest : public StorageFixture {
  protected:
    void SetUp() override {
        StorageFixture::SetUp();
        // This state is static and shared by the tests of one process, so it is reset before each
        // test as well as after it.
        engine::World::Reset();
        engine::Engine::Reset();
        // A virtual clock keeps the frames independent of real time.
        engine::Engine::SetClock(std::make_shared<engine::VirtualClock>());
        engine::Prefs::Reset();
        engine::Config::Reset();
        engine::Config::Set("environment", "PROD");
        engine::Config::Set("server.redirectURL", "http://default.test/vorn_redirect_21.json");
        engine::Config::Set("server.apiBase", kDefaultApi);
        engine::Config::Set("server.socketURI", kDefaultSocket);
        ResetApp();
    }
    // Creation goes on to start the logger, the server client and the
    // rooms; each test starts them afresh.
    static void ResetApp() { ResetClient(); }
    void TearDown() override {
        ResetApp();
        engine::Engine::Reset();
        engine::Prefs::Reset();
        engine::Config::Reset();
        StorageFixture::TearDown();
    }

    // What an earlier run left on the device.
    void Device(std::optional<std::string> version, std::optional<std::string> serverName,
                bool learntAddresses) {
        // No version here means a device on which none was ever recorded.
        if (version) engine::Prefs::SetString("version", *version);
        // Saved before the reset, so that the version is already stored when the preferences are
        // dropped.
        engine::Prefs::Save();
        engine::Prefs::Reset();
        if (serverName) PPrefs::Set("ServerName", *serverName);
        if (learntAddresses) {
            PPrefs::Set("serverURL", kLearntApi);
            PPrefs::Set("socketURI", kLearntSocket);
        }
        PPrefs::Set("last_logged_user_id", 42);
        PPrefs::Set("deviceID", "device-1");
        // Writes the values set above to their file before the restart, since Main is meant to
        // find them as a new process would.
        LocalStorage::CheckAllNeedsSaving();
        std::ofstream(PathOf("7.sav")) << "x";  // a user document
        Restart();
    }

    // Creation does its work at once: the tests check files and addresses right after this call,
    // before a frame has run.
    Main* Start() {
        engine::Scene* scene = engine::World::CreateScene("Main");
        return scene->CreateObject("Main")->AddComponent<Main>();
    }

    // Asked of the device instead of written out, so the tests don't need changing with each
    // release.
    const std::string appVersion = engine::Device::GetAppVersion();
};

// Device isn't called, so no version is stored, and that is what marks a fresh install. The old
// ".sav" file has to go while the log stays.
TEST_F(MainCreationTest, FreshInstallClearsFilesRecordsVersionAndStartsWithoutAddresses) {
    std::ofstream(PathOf("questions.sav")) << "old";
    std::ofstream(PathOf("logs.log")) << "log";
    Main* main = Start();
    EXPECT_EQ(Main::instance(), main);
    EXPECT_FALSE(Exists("questions.sav"));
    EXPECT_TRUE(Exists("logs.log"));
    EXPECT_EQ(engine::Prefs::GetString("version"), appVersion);
    EXPECT_EQ(engine::Engine::GetTargetFrameRate(), 60);
    EXPECT_EQ(Server::serverURL(), kDefaultApi);
    EXPECT_EQ(SocketServer::uri(), kDefaultSocket);
    EXPECT_EQ(Server::serverRedirectURL(), "http://default.test/vorn_redirect_21.json");
    engine::Engine::RunFrame();
    // The server client gives the new device its id.
    std::string saved = LocalStorage::ReadCrypto(PathOf("PPrefs.sav"));
    // The key starts with the comma before it, so cutting from there through the closing quote
    // leaves well-formed JSON. The id is random and has to be removed before the exact comparison
    // below.
    const std::string key = R"(,"deviceID":")";
    const auto at = saved.find(key);
    ASSERT_NE(at, std::string::npos) << saved;
    const auto end = saved.find('"', at + key.size());
    ASSERT_NE(end, std::string::npos);
    // A UUID in text form has 32 hexadecimal digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(end - at - key.size(), 36u) << saved;  // a UUID
    saved.erase(at, end + 1 - at);
    EXPECT_EQ(
        saved,
        R"({"serverURL":null,"socketURI":null,"ServerName":"PROD","last_logged_user_id":null})");
}

TEST_F(MainCreationTest, MigrationByStoredVersion) {
    // The versions sit on both sides of the two limits, 1.21 for the files and 17 for the
    // addresses. "1.2" is below the first and loses both, "16.9" is just below the second and
    // loses only the addresses.
    struct Case {
        const char* stored;
        bool filesKept;
        bool addressesKept;
    } cases[] = {
        {"1.2", false, false},  // below 1.21: every ".sav" goes
        {"1.21", true, false},  // kept, but still below 17: learnt addresses forgotten
        {"16.9", true, false},
        {"17", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // gtest calls SetUp once per test, so each case resets the device by hand. The pairs stay
        // balanced: the first TearDown here answers gtest's SetUp, and gtest's TearDown answers
        // the last SetUp.
        TearDown();
        SetUp();
        Device(c.stored, "PROD", true);
        Start();
        EXPECT_EQ(Exists("7.sav"), c.filesKept);
        EXPECT_EQ(engine::Prefs::GetString("version"), appVersion);
        EXPECT_EQ(Server::serverURL(), c.addressesKept ? kLearntApi : kDefaultApi);
        EXPECT_EQ(SocketServer::uri(), c.addressesKept ? kLearntSocket : kDefaultSocket);
        // The saved log-in survives unless the files went.
        EXPECT_EQ(PPrefs::Get("last_logged_user_id") == 42, c.filesKept);
    }
}

TEST_F(MainCreationTest, AnotherEnvironmentForgetsAddressesAndLogIn) {
    // Two ways for the environment to differ from the configured "PROD": another name was stored,
    // or none at all.
    for (const std::optional<std::string>& name :
         {std::optional<std::string>("HOMOLOG"), std::optional<std::string>()}) {
        SCOPED_TRACE(name.value_or("(none)"));
        TearDown();
        SetUp();
        // The stored version is the current one, so whatever is forgotten here is due to the
        // environment and not to the version migration.
        Device(appVersion, name, true);
        Start();
        EXPECT_EQ(PPrefs::Get("ServerName").Str(), "PROD");
        EXPECT_EQ(Server::serverURL(), kDefaultApi);
        EXPECT_EQ(SocketServer::uri(), kDefaultSocket);
        EXPECT_TRUE(PPrefs::Get("last_logged_user_id").IsNullRef());
        // A change of environment clears preferences only; the user's document stays, unlike after
        // an upgrade from a version below 1.21.
        EXPECT_TRUE(Exists("7.sav"));
    }
}

TEST_F(MainCreationTest, SameVersionChangesNoPreference) {
    Device(appVersion, "PROD", true);
    // Read before Start, so it shows the file as the earlier run left it.
    const std::string before = LocalStorage::ReadCrypto(PathOf("PPrefs.sav"));
    Start();
    // Checked before the frame runs, because saving at the end of the frame could clear the flag
    // and hide a needless change.
    EXPECT_FALSE(PPrefs::localS()->needSaving);
    engine::Engine::RunFrame();
    EXPECT_EQ(LocalStorage::ReadCrypto(PathOf("PPrefs.sav")), before);
    EXPECT_EQ(Server::serverURL(), kLearntApi);
    EXPECT_EQ(SocketServer::uri(), kLearntSocket);
    EXPECT_TRUE(Exists("7.sav"));
}

TEST_F(MainCreationTest, ChangesReachDiskAtFrameEndFocusPauseAndQuit) {
    Start();
    engine::Engine::RunFrame();
    LocalStorage* global = LocalStorage::Get("global", true);
    // Reads and parses the file afresh on each call, so the checks see what was written and not
    // the values in memory.
    auto onDisk = [&] { return JSON::Parse(LocalStorage::ReadCrypto(global->filePath)); };

    // Changed inside a frame: on disk once the frame ends.
    engine::Engine::AddFrameTask([&] {
        global->data.Set("inFrame", 1);
        return false;
    });
    engine::Engine::RunFrame();
    EXPECT_EQ(onDisk()["inFrame"].AsInt(), 1);
    // Also by an end-of-frame callback registered after Main (the local
    // sign-in of the start-up is one).
    engine::Engine::AtEndOfFrame([&] { global->data.Set("atEnd", 1); });
    engine::Engine::RunFrame();
    EXPECT_EQ(onDisk()["atEnd"].AsInt(), 1);

    // Changed between frames, then the app loses focus, is paused or quits
    // before another frame ends.
    struct Step {
        const char* key;
        std::function<void()> event;
    } steps[] = {{"focus", [] { engine::Engine::SetFocus(false); }},
                 {"pause", [] { engine::Engine::SetPaused(true); }},
                 {"quit", [] { engine::Engine::Shutdown(); }}};
    // No frame runs inside this loop, so only the event itself can have written the value. Each
    // step uses its own key, so an earlier write can't satisfy a later check, and quitting comes
    // last because it shuts the engine down.
    for (auto& step : steps) {
        global->data.Set(step.key, 1);
        step.event();
        EXPECT_EQ(onDisk()[step.key].AsInt(), 1) << step.key;
    }
}

}  // namespace
