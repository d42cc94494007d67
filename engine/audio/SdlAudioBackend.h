#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sounds through SDL2_mixer: one mixer channel per voice, more channels
// allocated when all are busy. Clips are decoded on their first play and
// kept while the clip lives. Whether a voice plays is what the mixer says;
// its time is counted on the engine's unscaled clock.
class SdlAudioBackend final : public AudioBackend {
  public:
    // Opens the sound device; null, with the reason in `error`, when it cannot.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
    // Stops every sound and closes the device.
    ~SdlAudioBackend() override;

    std::string_view GetName() const override { return "sdl"; }
    AudioVoiceId Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) override;
    void Stop(AudioVoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(AudioVoiceId voice) override;
    double GetTime(AudioVoiceId voice) override;
    void SetVolume(AudioVoiceId voice, float volume) override;
    void SetMasterVolume(float volume) override;
    float GetEffectiveVolume(AudioVoiceId voice) override;
    std::size_t GetPlayingCount() override;

  private:
    struct Impl;
    SdlAudioBackend();

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
