#pragma once

#include <string>
#include <string_view>

namespace engine {

// The engine's persistent key/value preferences: texts, integers and floats
// under text keys, in one namespace (setting a key replaces its value
// whatever its type). Kept in the file "prefs.txt" of the data folder,
// loaded at first use and written atomically: by Save(), at the end of every
// frame that changed something, when the app is paused and at shutdown.
//
// File format, one entry a line after the header line "vorn-prefs 1":
//   <type> TAB <key> TAB <value>
// where type is s (text), i (integer) or f (float), and tab, newline,
// carriage return and backslash inside keys and texts are written \t, \n,
// \r and \\. A file that does not follow it is set aside as
// "prefs.txt.corrupt" and the store starts empty.
class Prefs {
  public:
    static constexpr std::string_view kFileName = "prefs.txt";

    // A key holding another type reads as the default.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store if it changed since the last write. False (logged)
    // when the write failed; the changes stay in memory.
    static bool Save();
    // Save(), unless the last write failed and nothing changed since, so
    // that a full disk does not fail again every frame.
    static void SaveIfChanged();
    static bool HasUnsavedChanges();
    static std::string GetFilePath();

    // Back to the start state: nothing loaded (unsaved changes are dropped);
    // the next use loads the file again.
    static void Reset();
};

}  // namespace engine
