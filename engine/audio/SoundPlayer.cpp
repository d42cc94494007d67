/*
 * Ties a component to at most one backend voice, whose id is kept in voice_ (0 for none). Play()
 * replaces the voice, and disabling or destroying the component stops it. Apart from Play(), the
 * methods reach the backend through GetIfOpen(), so stopping or polling does not open a sound
 * device.
 */
#include "engine/audio/SoundPlayer.h"

#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"

namespace engine {

SoundPlayer::~SoundPlayer() {
    // Destroyed without OnDestroy (never awake): its sound must not go on.
    if (voice_ != 0) {
        if (AudioBackend* backend = AudioOutput::GetIfOpen()) backend->Stop(voice_);
    }
}

void SoundPlayer::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the same clip again leaves its sound running.
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void SoundPlayer::SetVolume(float volume) {
    // NaN is turned away before the clamp, and the previous volume stays.
    if (std::isnan(volume)) {
        Log::Error(GetPath() + ": SetVolume(nan) ignored");
        return;
    }
    volume_ = Mathf::Clamp01(volume);
    if (voice_ != 0) {
        if (AudioBackend* backend = AudioOutput::GetIfOpen()) backend->SetVolume(voice_, volume_);
    }
}

void SoundPlayer::Play() {
    if (!clip_) {
        Log::Warning(GetPath() + ": Play without a clip");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning(GetPath() + ": cannot play \"" + clip_->GetName() +
                     "\" while disabled or inactive");
        return;
    }
    AudioBackend& backend = AudioOutput::Get();
    // voice_ can name only one sound; without this stop the earlier one would go on with no id
    // left to end it.
    if (voice_ != 0) backend.Stop(voice_);
    // The backend returns 0 when it cannot start the clip, which leaves the player with no voice.
    voice_ = backend.Play(clip_, loop_, volume_);
}

void SoundPlayer::Stop() {
    if (voice_ == 0) return;
    if (AudioBackend* backend = AudioOutput::GetIfOpen()) backend->Stop(voice_);
    voice_ = 0;
}

bool SoundPlayer::IsPlaying() const {
    // A sound that ends by itself does not reset voice_, so a nonzero id is not proof of playing
    // and the backend has to be asked.
    AudioBackend* backend = voice_ != 0 ? AudioOutput::GetIfOpen() : nullptr;
    return backend && backend->IsPlaying(voice_);
}

double SoundPlayer::GetTime() const {
    AudioBackend* backend = voice_ != 0 ? AudioOutput::GetIfOpen() : nullptr;
    return backend ? backend->GetTime(voice_) : 0.0;
}

float SoundPlayer::GetEffectiveVolume() const {
    AudioBackend* backend = voice_ != 0 ? AudioOutput::GetIfOpen() : nullptr;
    return backend ? backend->GetEffectiveVolume(voice_) : 0.f;
}

void SoundPlayer::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void SoundPlayer::OnDisable() {
    Stop();
}

void SoundPlayer::OnDestroy() {
    // Does nothing if OnDisable() has already stopped the sound, since voice_ is 0 by then.
    Stop();
}

}  // namespace engine
