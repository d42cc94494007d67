/*
 * Checks how ServerSettings::Parse combines command-line arguments, an environment lookup and
 * defaults for the cluster's settings. The lookup is passed in, so the tests do not depend on the
 * real environment. A non-empty error marks a refusal.
 */
#include <gtest/gtest.h>

#include <map>

#include "server/util/ServerSettings.h"

namespace server_test {
namespace {

using server::ServerSettings;

// The lambda holds its own copy of the map, so the lookup outlives the argument it was made from.
ServerSettings::EnvLookup Env(std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(ClusterSettingsTest, OneProcessOnSqliteUnlessToldOtherwise) {
    const ServerSettings defaults = ServerSettings::Parse({}, Env({})).settings;
    EXPECT_EQ(defaults.storeUrl, "");
    EXPECT_EQ(defaults.redisUrl, "");
    EXPECT_EQ(defaults.redisPrefix, "vorn:");
    EXPECT_EQ(defaults.instanceName, "");

    // Mixes both flag forms, "--flag value" and "--flag=value". The store address is given twice
    // and the flag must win; the password comes from the environment alone.
    const auto result = ServerSettings::Parse(
        {"--store-url", "postgresql://vorn@db/vorn", "--redis-url=redis://cache:6380/1",
         "--instance-name", "a1", "--redis-prefix", "staging:"},
        Env({{"VORN_SERVER_REDIS_PASSWORD", "s3cret"},
             {"VORN_SERVER_STORE_URL", "/ignored/by/the/flag.db"}}));
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.settings.storeUrl, "postgresql://vorn@db/vorn");
    EXPECT_EQ(result.settings.redisUrl, "redis://cache:6380/1");
    EXPECT_EQ(result.settings.redisPassword, "s3cret");
    EXPECT_EQ(result.settings.instanceName, "a1");
    EXPECT_EQ(result.settings.redisPrefix, "staging:");
}

TEST(ClusterSettingsTest, RefusesOtherAddressesWithoutRepeatingThem) {
    // The first two carry a password, which must not reach the error text.
    for (const char* bad : {"rediss://:s3cret@cache", "http://:s3cret@cache", "cache:6379"}) {
        const auto result = ServerSettings::Parse({std::string("--redis-url=") + bad}, Env({}));
        EXPECT_NE(result.error, "") << bad;
        EXPECT_EQ(result.error.find("s3cret"), std::string::npos) << result.error;
    }
    // An explicitly empty prefix is an error, while leaving the flag out gives "vorn:".
    EXPECT_NE(ServerSettings::Parse({"--redis-prefix="}, Env({})).error, "");
}

}  // namespace
}  // namespace server_test
