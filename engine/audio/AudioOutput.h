#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The audio backend the engine's sounds go to, opened on first use as the
// setting "audio.backend" says: "sdl" (the default: the sound device through
// SDL2_mixer) or "silent". When the device cannot be opened the sounds go to
// the silent backend, with one warning.
class AudioOutput {
  public:
    // Opens the backend the first time.
    static AudioBackend& Get();
    // The backend when one is open, else null (opens nothing).
    static AudioBackend* GetIfOpen();
    // Replaces the backend (the old one stops its sounds and closes); null
    // closes it, and the next Get() opens one again.
    static void Use(std::unique_ptr<AudioBackend> backend);
    // A new backend of that kind ("sdl", "silent"); "sdl" falls back to
    // silent with a warning, an unknown kind is logged and taken as "sdl".
    static std::unique_ptr<AudioBackend> Open(std::string_view kind);

    // Back to the start state: nothing open.
    static void Reset();
};

}  // namespace engine
