/*
 * Simulates playback by bookkeeping alone: Play() records a voice with its start time, and whether
 * it still plays is worked out from the clock and the clip's length. There is no timer, so an
 * ended voice stays in the map until a lookup of it, a count or the next Play() removes it.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// A 2-second clip started at 10 counts as finished from 12 on. A looping one does not finish, and
// a one-shot of length 0 is finished at once.
bool Finished(const std::shared_ptr<const AudioClip>& clip, bool loop, double start, double now) {
    return !loop && now - start >= clip->GetLength();
}

}  // namespace

AudioVoiceId SilentAudioBackend::Play(std::shared_ptr<const AudioClip> clip, bool loop,
                                      float volume) {
    if (!clip) {
        Log::Error("audio: Play without a clip");
        return 0;
    }
    // Without this, voices that nobody asks about again would pile up in the map.
    DropFinished();
    AudioVoiceId id = NewVoiceId();
    voices_[id] = Voice{std::move(clip), loop, volume, Now()};
    return id;
}

void SilentAudioBackend::Stop(AudioVoiceId voice) {
    voices_.erase(voice);
}

void SilentAudioBackend::StopAll() {
    voices_.clear();
}

SilentAudioBackend::Voice* SilentAudioBackend::FindPlaying(AudioVoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    const Voice& v = it->second;
    if (Finished(v.clip, v.loop, v.start, Now())) {
        voices_.erase(it);
        return nullptr;
    }
    return &it->second;
}

void SilentAudioBackend::DropFinished() {
    // Read once, so that all voices are judged at the same moment.
    const double now = Now();
    std::erase_if(voices_, [now](const auto& entry) {
        const Voice& v = entry.second;
        return Finished(v.clip, v.loop, v.start, now);
    });
}

bool SilentAudioBackend::IsPlaying(AudioVoiceId voice) {
    return FindPlaying(voice) != nullptr;
}

double SilentAudioBackend::GetTime(AudioVoiceId voice) {
    const Voice* v = FindPlaying(voice);
    return v ? ClipTime(Now() - v->start, v->clip->GetLength(), v->loop) : 0.0;
}

void SilentAudioBackend::SetVolume(AudioVoiceId voice, float volume) {
    if (Voice* v = FindPlaying(voice)) v->volume = volume;
}

float SilentAudioBackend::GetEffectiveVolume(AudioVoiceId voice) {
    const Voice* v = FindPlaying(voice);
    return v ? v->volume * master_ : 0.f;
}

std::size_t SilentAudioBackend::GetPlayingCount() {
    // The map may still hold ended voices, so its size is right only after this.
    DropFinished();
    return voices_.size();
}

}  // namespace engine
