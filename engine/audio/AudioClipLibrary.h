#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// The app's sounds by name: "<folder>/<name>.wav", else "<folder>/<name>.ogg",
// read once and shared. The folder is the assets folder's "sounds" (the
// setting "assets.dir", else the build's assets folder) unless SetFolder()
// chose another.
class AudioClipLibrary {
  public:
    // The clip, read on first use. Throws AudioClipError when the name is not
    // a plain relative name, no file of that name exists, or it cannot be read.
    static std::shared_ptr<const AudioClip> Load(std::string_view name);
    // Null instead of throwing; the reason goes to `error` when given.
    static std::shared_ptr<const AudioClip> TryLoad(std::string_view name,
                                                    std::string* error = nullptr);
    // Makes a clip made in code known under its name (replacing a loaded one).
    static void Add(std::shared_ptr<const AudioClip> clip);
    static bool IsLoaded(std::string_view name);

    static void SetFolder(std::string folder);
    static std::string GetFolder();

    // Back to the start state: nothing loaded, the default folder.
    static void Reset();
};

}  // namespace engine
