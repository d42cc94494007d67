/*
 * Keeps the master volume outside the backend, so it can be set and read while no output is open.
 */
#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

float globalVolume = 1.f;

}  // namespace

void AudioListener::SetGlobalVolume(float volume) {
    // Refused before clamping, so the previous volume stays in force.
    if (std::isnan(volume)) {
        Log::Error("AudioListener: SetGlobalVolume(nan) ignored");
        return;
    }
    globalVolume = Mathf::Clamp01(volume);
    // With no backend open, only the stored value changes.
    if (AudioBackend* backend = AudioOutput::GetIfOpen()) backend->SetMasterVolume(globalVolume);
}

float AudioListener::GetGlobalVolume() {
    return globalVolume;
}

void AudioListener::Reset() {
    SetGlobalVolume(1.f);
}

}  // namespace engine
