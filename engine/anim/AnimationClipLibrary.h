#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"

namespace engine {

// The app's clips by asset name: "<folder>/<name>.json", read once and
// shared. The clip itself is named by its file's "name", else the file name.
// The folder is the assets folder's "clips" (the setting "assets.dir", else
// the build's assets folder) unless SetFolder() chose another.
class AnimationClipLibrary {
  public:
    // The clip, read on first use. Throws AnimationClipError when the name is
    // not a plain relative name (no "..", no leading "/"), the file is
    // missing or it cannot be read.
    static std::shared_ptr<const AnimationClip> Load(std::string_view name);
    // Null instead of throwing; the reason goes to `error` when given.
    static std::shared_ptr<const AnimationClip> TryLoad(std::string_view name,
                                                        std::string* error = nullptr);
    // Makes a clip built in code known under its name (replacing a loaded one).
    static void Add(std::shared_ptr<const AnimationClip> clip);
    static bool IsLoaded(std::string_view name);

    static void SetFolder(std::string folder);
    static std::string GetFolder();

    // Back to the start state: nothing loaded, the default folder.
    static void Reset();
};

}  // namespace engine
