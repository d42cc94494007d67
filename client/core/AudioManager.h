#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/ExtendedBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class SceneFields;
}

namespace vorn {

// Plays the app's short sound effects by name on a small pool of effect
// players used in turn, so that up to numFxSources effects overlap; the
// oldest is cut off by the next. A music player is prepared (looping, not
// started) but nothing plays music. One instance lives in the scene;
// screens reach it through Global::Sound().
//
// The effect and music volumes are factors stored in the engine preferences
// ("volFx", "volMusic"); the sound on/off switch works on the engine's global
// volume (AudioListener) instead, so effects still play, silently, while it
// is off.
class AudioManager : public ExtendedBehaviour {
    VORN_COMPONENT(AudioManager, ExtendedBehaviour)

  public:
    static constexpr int numFxSources = 3;
    // The effects the app plays; the default clip list.
    static const std::vector<std::string> kSoundNames;

    static AudioManager* instance();
    // Effects played so far; effect n plays on fxSource[n % numFxSources].
    static int indice();
    static float volMusic();
    static float volFx();
    // The clips of soundsA by name, as ResetConfigsAudio() last built it.
    static const std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>>&
    sounds();

    engine::WeakRef<engine::SoundPlayer> musicSource;
    std::array<engine::WeakRef<engine::SoundPlayer>, numFxSources> fxSource;
    // The clips this manager plays: the scene's "soundsA" (a list of sound
    // names); when the scene gives none, the clips of kSoundNames found in
    // the sounds folder.
    std::vector<std::shared_ptr<const engine::AudioClip>> soundsA;

    // Plays the named effect at volFx x volume, cutting off the oldest
    // effect when all players are busy. A name not in `sounds` logs
    // "Sound not found!" and changes nothing. Allocates nothing.
    static void PlayFx(std::string_view name, float volume = 1.f);
    // Sets the factor, applies it and stores it, writing the preferences at once.
    static void SetMusicVolume(float v);
    static void SetFxVolume(float v);

    // Makes the players when there are none yet, rebuilds `sounds` from
    // soundsA and loads the stored volumes (default 1).
    void ResetConfigsAudio();

    void LoadFields(const engine::SceneFields& fields);

    // Back to the start state: no instance, nothing played, volumes 1, no sounds.
    static void Reset();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    bool fieldsGiven_ = false;
};

}  // namespace vorn
