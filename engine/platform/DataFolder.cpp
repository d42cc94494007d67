/*
 * Works out the folder for the program's data, creates it on first use and builds file paths
 * inside it. GetPath resolves the folder once, from SetPath's value or else GetDefaultPath, and
 * keeps the result in a shared State. SetPath and Reset discard that result, so the next GetPath
 * resolves and prepares the folder again.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <optional>

#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

struct State {
    std::string override;
    std::optional<std::string> resolved;
};

State& S() {
    static State state;
    return state;
}

// Unset and empty variables both come back as an empty string, so callers skip them alike.
std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string DataFolder::GetDefaultPath() {
    if (std::string dir = FromEnvironment("VORN_DATA_DIR"); !dir.empty()) return dir;
    if (std::string xdg = FromEnvironment("XDG_DATA_HOME"); !xdg.empty()) return xdg + "/vorn";
    if (std::string home = FromEnvironment("HOME"); !home.empty()) {
        return home + "/.local/share/vorn";
    }
    Log::Warning(
        "DataFolder: neither VORN_DATA_DIR, XDG_DATA_HOME nor HOME is set; using ./vorn-data");
    return "vorn-data";
}

const std::string& DataFolder::GetPath() {
    State& s = S();
    if (!s.resolved) {
        // An empty override means the default path. Trailing slashes are then cut, so /data//
        // becomes /data, while a lone / stays.
        std::string path = s.override.empty() ? GetDefaultPath() : s.override;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        // Leftover temporary files are removed only if the folder could be made. A failure is
        // logged, yet the path is still kept and returned.
        if (FileResult made = FileSystem::CreateDirectories(path); !made) {
            Log::Error("DataFolder: " + made.error);
        } else if (int stale = FileSystem::RemoveTemporaryFiles(path); stale > 0) {
            Log::Warning("DataFolder: removed " + std::to_string(stale) +
                         " unfinished temporary file(s) from " + path);
        }
        s.resolved = std::move(path);
    }
    // The reference points into the shared state and holds until SetPath or Reset is called.
    return *s.resolved;
}

void DataFolder::SetPath(std::string path) {
    S().override = std::move(path);
    S().resolved.reset();
}

std::string DataFolder::GetFilePath(std::string_view name) {
    std::string path = GetPath();
    path += '/';
    path += name;
    return path;
}

void DataFolder::Reset() {
    S() = State{};
}

}  // namespace engine
