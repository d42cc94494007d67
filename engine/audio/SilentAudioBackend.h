#pragma once

#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing, but keeps the account of every voice: what plays, for how
// long, at what volume. For tests and machines without a sound device.
class SilentAudioBackend final : public AudioBackend {
  public:
    std::string_view GetName() const override { return "silent"; }
    AudioVoiceId Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) override;
    void Stop(AudioVoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(AudioVoiceId voice) override;
    double GetTime(AudioVoiceId voice) override;
    void SetVolume(AudioVoiceId voice, float volume) override;
    void SetMasterVolume(float volume) override { master_ = volume; }
    float GetEffectiveVolume(AudioVoiceId voice) override;
    std::size_t GetPlayingCount() override;

  private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        float volume = 1.f;
        double start = 0.0;
    };

    // The voice while it plays; finished ones are dropped on the way.
    Voice* FindPlaying(AudioVoiceId voice);
    void DropFinished();

    std::map<AudioVoiceId, Voice> voices_;
    float master_ = 1.f;
};

}  // namespace engine
