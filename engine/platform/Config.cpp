/*
 * Answers settings lookups from three layers: values from Set, then environment variables, then
 * the settings file. Get, GetInt and Has all go through Lookup, which loads the default file on
 * first use unless Load has already run. The layers live in one process-wide State, which Reset
 * replaces with a fresh one. The environment is read anew at each lookup and not cached.
 */
#include "engine/platform/Config.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/platform/Log.h"

#ifndef VORN_CONFIG_FILE
// A relative path, so it is resolved against the working directory.
#define VORN_CONFIG_FILE "config/vorn.conf"
#endif

namespace engine {

namespace {

struct State {
    bool loaded = false;
    // std::less<> lets find() take a string_view without building a std::string.
    std::map<std::string, std::string, std::less<>> file;
    std::map<std::string, std::string, std::less<>> overrides;
};

State& S() {
    static State state;
    return state;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

void EnsureLoaded() {
    if (!S().loaded) Config::Load(Config::DefaultPath());
}

std::optional<std::string> Lookup(std::string_view key) {
    EnsureLoaded();
    if (auto it = S().overrides.find(key); it != S().overrides.end()) return it->second;
    // A variable that is set but empty still counts as a value and hides the file's.
    if (const char* env = std::getenv(Config::EnvironmentName(key).c_str()))
        return std::string(env);
    if (auto it = S().file.find(key); it != S().file.end()) return it->second;
    return std::nullopt;
}

}  // namespace

std::string Config::EnvironmentName(std::string_view key) {
    std::string name = "VORN_";
    for (char c : key) {
        // Different keys can share a variable: a.b and a_b both become VORN_A_B.
        name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

std::string Config::DefaultPath() {
    if (const char* path = std::getenv("VORN_CONFIG"); path && *path) return path;
    return VORN_CONFIG_FILE;
}

bool Config::Load(const std::string& path) {
    State& s = S();
    // Set before the file is opened, so a missing file is tried and warned about once, not at
    // every lookup.
    s.loaded = true;
    // Old values go even if opening fails below. Those from Set are kept.
    s.file.clear();
    std::ifstream in(path);
    if (!in) {
        Log::Warning("Config: cannot read settings file " + path + "; using defaults");
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#') continue;
        // Splits at the first '=', so `a = b=c` gives key a the value b=c. A key that appears
        // twice keeps its last value.
        auto eq = text.find('=');
        if (eq == std::string_view::npos) {
            Log::Warning("Config: " + path + ":" + std::to_string(number) +
                         ": no '=' in line, ignored");
            continue;
        }
        s.file[std::string(Trim(text.substr(0, eq)))] = std::string(Trim(text.substr(eq + 1)));
    }
    return true;
}

std::string Config::Get(std::string_view key, std::string_view def) {
    auto value = Lookup(key);
    return value ? *value : std::string(def);
}

int Config::GetInt(std::string_view key, int def) {
    auto value = Lookup(key);
    if (!value) return def;
    int out = def;
    // Values from the environment or Set arrive untrimmed, and from_chars does not skip leading
    // spaces.
    std::string_view text = Trim(*value);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used: "12px" stops at 'p' and gives the default, as do an empty value
    // and one too large for int.
    if (ec != std::errc() || end != text.data() + text.size()) {
        Log::Warning("Config: " + std::string(key) + " is not an integer: " + *value);
        return def;
    }
    return out;
}

bool Config::Has(std::string_view key) {
    return Lookup(key).has_value();
}

void Config::Set(std::string_view key, std::string_view value) {
    S().overrides[std::string(key)] = std::string(value);
}

// The next lookup loads the default file again.
void Config::Reset() {
    S() = State{};
}

}  // namespace engine
