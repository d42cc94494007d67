#pragma once

#include <string>
#include <string_view>

namespace engine {

// The app's private data folder, where its documents, preferences and caches
// live. In order of precedence: the folder given to SetPath() (tests), the
// environment variable VORN_DATA_DIR, $XDG_DATA_HOME/vorn, ~/.local/share/vorn.
// Created on first use, when the temporary files of writes cut short by a
// crash are also cleared away.
class DataFolder {
  public:
    static const std::string& GetPath();
    // An empty path goes back to the default.
    static void SetPath(std::string path);
    // GetPath() + "/" + name.
    static std::string GetFilePath(std::string_view name);
    // Where the folder is when SetPath() was not used.
    static std::string GetDefaultPath();
    // Back to the start state: no override, not yet created.
    static void Reset();
};

}  // namespace engine
