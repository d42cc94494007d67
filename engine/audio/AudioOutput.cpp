/*
 * Owns the one backend that sounds go to. Get() opens it on demand from the configured kind,
 * GetIfOpen() only looks, and both Get() and outside callers install a backend through Use(),
 * which also hands it the current global volume.
 */
#include "engine/audio/AudioOutput.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// A function-local static is built on first call, so it does not depend on the order in which
// globals of other files are initialized.
std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

}  // namespace

std::unique_ptr<AudioBackend> AudioOutput::Open(std::string_view kind) {
    if (kind == "silent") return std::make_unique<SilentAudioBackend>();
    if (kind != "sdl") {
        Log::Warning("audio: unknown audio.backend \"" + std::string(kind) + "\"; using sdl");
    }
    std::string error;
    if (auto sdl = SdlAudioBackend::Open(error)) return sdl;
    Log::Warning("audio: cannot open the sound device (" + error + "); sounds stay silent");
    return std::make_unique<SilentAudioBackend>();
}

AudioBackend& AudioOutput::Get() {
    if (!Current()) Use(Open(Config::Get("audio.backend", "sdl")));
    return *Current();
}

AudioBackend* AudioOutput::GetIfOpen() {
    return Current().get();
}

void AudioOutput::Use(std::unique_ptr<AudioBackend> backend) {
    // The old device closes before a new one opens.
    Current().reset();
    Current() = std::move(backend);
    // Both backends start with a master volume of 1, so a volume set earlier would be lost without
    // this call.
    if (Current()) Current()->SetMasterVolume(AudioListener::GetGlobalVolume());
}

void AudioOutput::Reset() {
    Current().reset();
}

}  // namespace engine
