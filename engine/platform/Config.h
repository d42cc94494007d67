#pragma once

#include <string>
#include <string_view>

namespace engine {

// Deployment settings: `key = value` lines read from a settings file, each
// key overridable from the environment as VORN_ followed by the key in upper
// case with dots as underscores (server.apiBase -> VORN_SERVER_APIBASE).
// The file is $VORN_CONFIG, or the build's config/vorn.conf.
class Config {
  public:
    static std::string Get(std::string_view key, std::string_view def = "");
    static int GetInt(std::string_view key, int def);
    static bool Has(std::string_view key);

    // Replaces the loaded values by the file's (the environment still wins).
    // Returns false, logging why, when the file cannot be read.
    static bool Load(const std::string& path);
    // A value set here wins over the file and the environment (tests, flags).
    static void Set(std::string_view key, std::string_view value);
    // The path Load() uses when nothing else was loaded.
    static std::string DefaultPath();

    static std::string EnvironmentName(std::string_view key);

    // Back to the start state: nothing loaded, nothing set.
    static void Reset();
};

}  // namespace engine
