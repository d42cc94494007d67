#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Plays one clip at a time on the engine's audio backend (AudioOutput), at
// its own volume times the global one (AudioListener).
//
// Play() starts the clip from its beginning, cutting off what the player
// was playing. The sound ends by itself after the clip's length unless it
// loops; it stops when the player is disabled or destroyed. With
// playOnAwake the clip starts each time the player is enabled.
class SoundPlayer : public Behaviour {
    VORN_COMPONENT(SoundPlayer, Behaviour)

  public:
    SoundPlayer() = default;
    ~SoundPlayer() override;

    // A different clip stops what plays.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& GetClip() const { return clip_; }
    // Takes effect at the next Play().
    void SetLooping(bool loop) { loop_ = loop; }
    bool IsLooping() const { return loop_; }
    // Clamped to 0..1; applies at once to the sound playing.
    void SetVolume(float volume);
    float GetVolume() const { return volume_; }
    void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
    bool IsPlayOnAwake() const { return playOnAwake_; }

    // Logged and ignored without a clip or while disabled or inactive.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip; 0 when not playing.
    double GetTime() const;
    // What is heard: the volume times the global volume; 0 when not playing.
    float GetEffectiveVolume() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.f;
    bool playOnAwake_ = false;
    AudioVoiceId voice_ = 0;
};

}  // namespace engine
