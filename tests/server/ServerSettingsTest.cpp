#include "server/util/ServerSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace server_test {
namespace {

using server::ServerSettings;

ServerSettings::EnvLookup Env(std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(ServerSettingsTest, DefaultsServeLoopbackOnThePortOfTheShippedConfig) {
    auto result = ServerSettings::Parse({}, Env({}));
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.settings.host, "127.0.0.1");
    EXPECT_EQ(result.settings.port, 8765);
    EXPECT_FALSE(result.settings.testHooks);
    EXPECT_EQ(result.settings.ContentDir(), result.settings.dataDir / "content");
    // The shipped content of this source tree.
    EXPECT_TRUE(std::filesystem::is_directory(result.settings.seedDir / "questions"));
    EXPECT_TRUE(std::filesystem::is_directory(result.settings.spritesDir / "categories"));
    const std::vector<std::filesystem::path> roots{result.settings.ContentDir(),
                                                   result.settings.seedDir / "content",
                                                   result.settings.spritesDir};
    EXPECT_EQ(result.settings.ResourceRoots(), roots);
}

TEST(ServerSettingsTest, SeedAndSpritesFolders) {
    auto fromEnv = ServerSettings::Parse(
        {}, Env({{"VORN_SERVER_SEED", "/env/seed"}, {"VORN_SERVER_SPRITES", "/env/sprites"}}));
    ASSERT_EQ(fromEnv.error, "");
    EXPECT_EQ(fromEnv.settings.seedDir, "/env/seed");
    EXPECT_EQ(fromEnv.settings.spritesDir, "/env/sprites");

    auto flags = ServerSettings::Parse({"--seed", "/s", "--sprites="}, Env({}));
    ASSERT_EQ(flags.error, "");
    EXPECT_EQ(flags.settings.seedDir, "/s");
    const std::vector<std::filesystem::path> roots{flags.settings.ContentDir(), "/s/content"};
    EXPECT_EQ(flags.settings.ResourceRoots(), roots) << "an empty sprites folder serves none";

    EXPECT_NE(ServerSettings::Parse({"--seed="}, Env({})).error, "");
    EXPECT_NE(ServerSettings::Usage().find("--seed"), std::string::npos);
}

TEST(ServerSettingsTest, FlagsWinOverEnvironmentWhichWinsOverDefaults) {
    const auto env = Env({{"VORN_SERVER_PORT", "9000"},
                          {"VORN_SERVER_HOST", "0.0.0.0"},
                          {"VORN_SERVER_DATA", "/env/data"},
                          {"VORN_SERVER_TEST_HOOKS", "1"},
                          {"VORN_SERVER_PBKDF2_ITERATIONS", "5000"},
                          {"VORN_SERVER_PUBLIC_URL", "https://env.example.org/"}});
    auto fromEnv = ServerSettings::Parse({}, env);
    ASSERT_EQ(fromEnv.error, "");
    EXPECT_EQ(fromEnv.settings.port, 9000);
    EXPECT_EQ(fromEnv.settings.host, "0.0.0.0");
    EXPECT_EQ(fromEnv.settings.dataDir, "/env/data");
    EXPECT_TRUE(fromEnv.settings.testHooks);
    EXPECT_EQ(fromEnv.settings.pbkdf2Iterations, 5000);
    EXPECT_EQ(fromEnv.settings.publicUrl, "https://env.example.org");  // trailing "/" dropped

    auto both = ServerSettings::Parse({"--port", "0", "--host=::1", "--data", "/flag/data",
                                       "--content", "/flag/content", "--test-hooks=0"},
                                      env);
    ASSERT_EQ(both.error, "");
    EXPECT_EQ(both.settings.port, 0);
    EXPECT_EQ(both.settings.host, "::1");
    EXPECT_EQ(both.settings.dataDir, "/flag/data");
    EXPECT_EQ(both.settings.ContentDir(), "/flag/content");
    EXPECT_FALSE(both.settings.testHooks);
    EXPECT_EQ(both.settings.pbkdf2Iterations, 5000);  // not given as a flag: environment

    EXPECT_TRUE(ServerSettings::Parse({"--test-hooks"}, Env({})).settings.testHooks);
    EXPECT_TRUE(ServerSettings::Parse({"--help"}, Env({})).helpRequested);
}

TEST(ServerSettingsTest, RefusesBadInput) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
    };
    const Case cases[] = {
        {{"--port", "70000"}, {}},
        {{"--port", "-1"}, {}},
        {{"--port", "80x"}, {}},
        {{"--port"}, {}},
        {{"--prot", "80"}, {}},
        {{"port"}, {}},
        {{"--pbkdf2-iterations", "0"}, {}},
        {{"--test-hooks=maybe"}, {}},
        {{"--data="}, {}},
        {{}, {{"VORN_SERVER_PORT", "abc"}}},
        {{}, {{"VORN_SERVER_SESSION_DAYS", "0"}}},
    };
    for (const Case& c : cases) {
        auto result = ServerSettings::Parse(c.args, Env(c.env));
        EXPECT_NE(result.error, "") << (c.args.empty() ? c.env.begin()->first : c.args[0]);
    }
}

TEST(ServerSettingsTest, GuessingLimitsFromFlagsAndEnvironment) {
    const auto defaults = ServerSettings::Parse({}, Env({})).settings;
    EXPECT_EQ(defaults.signInFailures, 5);
    EXPECT_EQ(defaults.resetCodeMinutes, 15);
    EXPECT_EQ(defaults.resetCodeTries, 5);
    EXPECT_EQ(defaults.hashThreads, 2);

    auto parsed = ServerSettings::Parse({"--sign-in-failures", "7", "--sign-in-delay-ms=250",
                                         "--reset-requests", "2", "--hash-threads", "4"},
                                        Env({{"VORN_SERVER_SIGN_IN_FAILURES", "9"},
                                             {"VORN_SERVER_RESET_CODE_TRIES_PER_ADDRESS", "30"},
                                             {"VORN_SERVER_HASH_QUEUE", "16"}}));
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.settings.signInFailures, 7) << "the flag wins";
    EXPECT_EQ(parsed.settings.signInDelayMs, 250);
    EXPECT_EQ(parsed.settings.resetRequests, 2);
    EXPECT_EQ(parsed.settings.hashThreads, 4);
    EXPECT_EQ(parsed.settings.resetCodeTriesPerAddress, 30);
    EXPECT_EQ(parsed.settings.hashQueue, 16);

    for (const char* bad : {"--sign-in-failures=0", "--hash-threads=65", "--sign-in-delay-ms=-1",
                            "--reset-window-minutes=x", "--hash-queue="}) {
        EXPECT_NE(ServerSettings::Parse({bad}, Env({})).error, "") << bad;
    }
    EXPECT_NE(ServerSettings::Usage().find("--sign-in-failures-per-address"), std::string::npos);
}

// The limits against floods: each from a flag or the environment, each
// refusing what cannot work (zero, negative, not a number).
TEST(ServerSettingsTest, LimitsComeFromFlagsAndEnvironment) {
    struct Case {
        const char* flag;
        const char* env;
        std::function<long long(const ServerSettings&)> value;
        long long fallback;
    };
    const Case cases[] = {
        {"max-connections", "VORN_SERVER_MAX_CONNECTIONS",
         [](const ServerSettings& s) { return s.maxConnections; }, 200},
        {"idle-timeout-seconds", "VORN_SERVER_IDLE_TIMEOUT_SECONDS",
         [](const ServerSettings& s) { return s.idleTimeoutSeconds; }, 15},
        {"request-timeout-seconds", "VORN_SERVER_REQUEST_TIMEOUT_SECONDS",
         [](const ServerSettings& s) { return s.requestTimeoutSeconds; }, 30},
        {"max-log-bytes", "VORN_SERVER_MAX_LOG_BYTES",
         [](const ServerSettings& s) { return static_cast<long long>(s.maxLogBytes); }, 1 << 20},
        {"log-uploads-per-device", "VORN_SERVER_LOG_UPLOADS_PER_DEVICE",
         [](const ServerSettings& s) { return s.logUploadsPerDevice; }, 6},
        {"log-uploads-per-address", "VORN_SERVER_LOG_UPLOADS_PER_ADDRESS",
         [](const ServerSettings& s) { return s.logUploadsPerAddress; }, 30},
        {"log-upload-window-minutes", "VORN_SERVER_LOG_UPLOAD_WINDOW_MINUTES",
         [](const ServerSettings& s) { return s.logUploadWindowMinutes; }, 60},
        {"log-store-megabytes", "VORN_SERVER_LOG_STORE_MEGABYTES",
         [](const ServerSettings& s) { return s.logStoreMegabytes; }, 256},
        {"progress-matches-per-call", "VORN_SERVER_PROGRESS_MATCHES_PER_CALL",
         [](const ServerSettings& s) { return s.progressMatchesPerCall; }, 100},
        {"socket-messages-per-second", "VORN_SERVER_SOCKET_MESSAGES_PER_SECOND",
         [](const ServerSettings& s) { return s.socketMessagesPerSecond; }, 20},
        {"sockets-per-address", "VORN_SERVER_SOCKETS_PER_ADDRESS",
         [](const ServerSettings& s) { return s.socketsPerAddress; }, 8},
        {"max-sockets", "VORN_SERVER_MAX_SOCKETS",
         [](const ServerSettings& s) { return s.maxSockets; }, 10000},
        {"socket-send-queue", "VORN_SERVER_SOCKET_SEND_QUEUE",
         [](const ServerSettings& s) { return s.socketSendQueue; }, 64},
        {"socket-idle-timeout-seconds", "VORN_SERVER_SOCKET_IDLE_TIMEOUT_SECONDS",
         [](const ServerSettings& s) { return s.socketIdleTimeoutSeconds; }, 60},
        {"match-tick-ms", "VORN_SERVER_MATCH_TICK_MS",
         [](const ServerSettings& s) { return s.matchTickMs; }, 20},
        {"match-time-percent", "VORN_SERVER_MATCH_TIME_PERCENT",
         [](const ServerSettings& s) { return s.matchTimePercent; }, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value(ServerSettings::Parse({}, Env({})).settings), c.fallback) << c.flag;
        const auto fromEnv = ServerSettings::Parse({}, Env({{c.env, "7"}}));
        ASSERT_EQ(fromEnv.error, "") << c.flag;
        EXPECT_EQ(c.value(fromEnv.settings), 7) << c.flag;
        const auto fromFlag =
            ServerSettings::Parse({std::string("--") + c.flag + "=9"}, Env({{c.env, "7"}}));
        ASSERT_EQ(fromFlag.error, "") << c.flag;
        EXPECT_EQ(c.value(fromFlag.settings), 9) << c.flag;
        for (const char* bad : {"0", "-1", "muitos", "99999999999"}) {
            EXPECT_NE(
                ServerSettings::Parse({std::string("--") + c.flag + "=" + bad}, Env({})).error, "")
                << c.flag << " " << bad;
        }
        EXPECT_NE(ServerSettings::Usage().find(c.flag), std::string::npos) << c.flag;
    }
}

// The bots' item chance is a percentage where 0 (bots that never throw) is
// a real choice.
TEST(ServerSettingsTest, BotItemsPercentTakesZeroToAHundred) {
    EXPECT_EQ(ServerSettings::Parse({}, Env({})).settings.matchBotItemsPercent, 35);
    for (const char* good : {"0", "100", "50"}) {
        const auto parsed =
            ServerSettings::Parse({std::string("--match-bot-items-percent=") + good}, Env({}));
        ASSERT_EQ(parsed.error, "") << good;
        EXPECT_EQ(parsed.settings.matchBotItemsPercent, std::stoi(good));
    }
    for (const char* bad : {"101", "-1", "muitos"}) {
        EXPECT_NE(
            ServerSettings::Parse({std::string("--match-bot-items-percent=") + bad}, Env({})).error,
            "")
            << bad;
    }
    EXPECT_EQ(ServerSettings::Parse({}, Env({{"VORN_SERVER_MATCH_BOT_ITEMS_PERCENT", "0"}}))
                  .settings.matchBotItemsPercent,
              0);
}

// A frame limit below a sign-in frame could never let a socket in.
TEST(ServerSettingsTest, SocketFrameLimitHasAUsableFloor) {
    EXPECT_EQ(ServerSettings::Parse({}, Env({})).settings.socketMaxFrameBytes, 16384);
    const auto set = ServerSettings::Parse({"--socket-max-frame-bytes=4096"},
                                           Env({{"VORN_SERVER_SOCKET_MAX_FRAME_BYTES", "2048"}}));
    ASSERT_EQ(set.error, "");
    EXPECT_EQ(set.settings.socketMaxFrameBytes, 4096);
    EXPECT_EQ(ServerSettings::Parse({}, Env({{"VORN_SERVER_SOCKET_MAX_FRAME_BYTES", "2048"}}))
                  .settings.socketMaxFrameBytes,
              2048);
    EXPECT_NE(ServerSettings::Parse({"--socket-max-frame-bytes=100"}, Env({})).error, "");
}

}  // namespace
}  // namespace server_test
