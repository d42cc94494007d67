#pragma once

#include <string_view>

#include "client/data/JSON.h"

namespace vorn {

class LocalStorage;

// The app's key/value preferences, kept in the storage document "PPrefs".
// Every operation opens the store first when it is not open yet.
class PPrefs {
  public:
    // The open store; null until the first operation (or Init).
    static LocalStorage* localS();

    static void Init();
    // Stores a node built from value (null stores a NULL node: the key stays,
    // with the value null) and marks the document for saving; it reaches the
    // disk at the end of the frame. The save argument has no effect.
    static LocalStorage* Set(std::string_view key, const JSON& value, bool save = false);
    // The value under key when it is not null, else def (which may be the
    // null reference).
    static JSON Get(std::string_view key, const JSON& def = JSON::Null());

    static void Save();
    static void Load();
    static void Clear();

    // Closes the store (for tests: the next call opens it again).
    static void Reset();
};

}  // namespace vorn
