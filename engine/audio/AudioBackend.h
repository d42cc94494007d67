#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class AudioClip;

// One sound started on a backend; 0 is none. Unique for the process, so an
// id from a backend that was replaced names nothing on the new one.
using AudioVoiceId = std::uint64_t;

// Where sounds go: the sound device (SdlAudioBackend) or nowhere
// (SilentAudioBackend). Both keep the same account of what plays: a voice
// plays from Play() until Stop() or, unless it loops, until its clip's
// length has passed on the engine's unscaled clock. Volumes are 0..1; what
// is heard is the voice's volume times the master volume.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual std::string_view GetName() const = 0;
    // Starts `clip` from its beginning on a voice of its own. 0 when it cannot
    // (logged).
    virtual AudioVoiceId Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) = 0;
    // Unknown or finished voices are ignored.
    virtual void Stop(AudioVoiceId voice) = 0;
    virtual void StopAll() = 0;
    virtual bool IsPlaying(AudioVoiceId voice) = 0;
    // Seconds into the clip (wrapped for loops); 0 when not playing.
    virtual double GetTime(AudioVoiceId voice) = 0;
    virtual void SetVolume(AudioVoiceId voice, float volume) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // The voice's volume times the master volume; 0 when not playing.
    virtual float GetEffectiveVolume(AudioVoiceId voice) = 0;
    virtual std::size_t GetPlayingCount() = 0;

  protected:
    AudioBackend() = default;
    static AudioVoiceId NewVoiceId();
    // The engine's unscaled time: sounds do not follow the time scale.
    static double Now();
    // Seconds into a clip `elapsed` seconds after it started.
    static double ClipTime(double elapsed, double length, bool loop);
};

}  // namespace engine
