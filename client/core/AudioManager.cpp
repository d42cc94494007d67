/*
 * Loads the app's clips, indexes them by name and plays them on effect players used in rotation.
 * LoadFields has to run before Awake, which falls back to the default names only when the scene
 * gave no list. Awake then publishes the instance and calls ResetConfigsAudio, which makes the
 * players, builds the name table and applies the stored volumes. The static methods share one
 * file-wide state, so playing needs both a published instance and a filled table.
 */
#include "client/core/AudioManager.h"

#include <cmath>
#include <utility>

#include "engine/assets/SceneFields.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/GameObject.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct AudioManagerState {
    AudioManager* instance = nullptr;
    int indice = 0;
    float volMusic = 1.f;
    float volFx = 1.f;
    std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>> sounds;
};
AudioManagerState state;

constexpr const char* kMusicKey = "volMusic";
constexpr const char* kFxKey = "volFx";

// A player made on `object` when `slot` has none (or it was destroyed).
void EnsurePlayer(engine::GameObject& object, engine::WeakRef<engine::SoundPlayer>& slot,
                  bool loop) {
    if (!slot) slot = object.AddComponent<engine::SoundPlayer>();
    if (engine::SoundPlayer* player = slot.Get()) {
        player->SetPlayOnAwake(false);
        player->SetLooping(loop);
    }
}

bool Usable(float v, const char* what) {
    // NaN is stopped before it reaches the state or the preferences, from where ResetConfigsAudio
    // would load it again.
    if (!std::isnan(v)) return true;
    engine::Log::Error(std::string("AudioManager: ") + what + " volume NaN ignored");
    return false;
}

}  // namespace

const std::vector<std::string> AudioManager::kSoundNames = {
    "click", "click2", "item",  "pong",       "fim_quiz",       "clique_Bau",      "rodada",
    "plim",  "plim2",  "bonus", "10vitorias", "resposta_certa", "resposta_errada", "level_up",
};

void AudioManager::LoadFields(const engine::SceneFields& fields) {
    if (!fields.Has("soundsA")) return;
    // Set even when the list is empty, so a scene that asks for no sounds does not get the default
    // ones in Awake.
    fieldsGiven_ = true;
    soundsA.clear();
    for (const std::string& name : fields.GetStringList("soundsA")) {
        std::string error;
        auto clip = engine::AudioClipLibrary::TryLoad(name, &error);
        if (!clip) fields.Fail("soundsA", error);
        soundsA.push_back(std::move(clip));
    }
}

void AudioManager::Awake() {
    // Must come before ResetConfigsAudio, because SetMusicVolume reaches the music player through
    // state.instance.
    state.instance = this;
    if (!fieldsGiven_ && soundsA.empty()) {
        for (const std::string& name : kSoundNames) {
            std::string error;
            if (auto clip = engine::AudioClipLibrary::TryLoad(name, &error)) {
                soundsA.push_back(std::move(clip));
            } else {
                engine::Log::Warning("AudioManager: " + error);
            }
        }
    }
    ResetConfigsAudio();
}

void AudioManager::OnDestroy() {
    // When a newer manager has already taken over in its Awake, destroying the older one must not
    // clear the table now in use.
    if (state.instance != this) return;
    state.instance = nullptr;
    state.sounds.clear();
}

void AudioManager::ResetConfigsAudio() {
    if (engine::GameObject* object = GetGameObject()) {
        EnsurePlayer(*object, musicSource, true);
        for (auto& fx : fxSource) EnsurePlayer(*object, fx, false);
    }

    std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>> table;
    for (const auto& clip : soundsA) {
        if (!clip) continue;
        if (!table.emplace(clip->GetName(), clip).second) {
            engine::Log::Error(GetPath() + ": two state.sounds named \"" + clip->GetName() +
                               "\"; the first is kept");
        }
    }
    state.sounds = std::move(table);

    // Going through the setters applies the music factor to its player. They also write the value
    // back, so a first run stores 1 for both keys.
    SetMusicVolume(engine::Prefs::GetFloat(kMusicKey, 1.f));
    SetFxVolume(engine::Prefs::GetFloat(kFxKey, 1.f));
}

void AudioManager::PlayFx(std::string_view name, float volume) {
    auto found = state.sounds.find(name);
    if (found == state.sounds.end() || !state.instance) {
        engine::Log::Info("Sound not found!");
        return;
    }
    // The counter rises before it is used, so starting from 0 the effects go to players 1, 2, 0
    // and then 1 again, the one started longest ago.
    ++state.indice;
    engine::SoundPlayer* player = state.instance->fxSource[state.indice % numFxSources].Get();
    if (!player) return;
    player->SetClip(found->second);
    player->SetVolume(state.volFx * volume);
    player->Play();
}

void AudioManager::SetMusicVolume(float v) {
    if (!Usable(v, "music")) return;
    state.volMusic = v;
    if (state.instance) {
        if (engine::SoundPlayer* music = state.instance->musicSource.Get()) music->SetVolume(v);
    }
    engine::Prefs::SetFloat(kMusicKey, v);
    engine::Prefs::Save();
}

void AudioManager::SetFxVolume(float v) {
    if (!Usable(v, "effect")) return;
    // Unlike the music factor, this one is not pushed to the players. PlayFx multiplies it in at
    // the start of an effect, so one already playing keeps its volume.
    state.volFx = v;
    engine::Prefs::SetFloat(kFxKey, v);
    engine::Prefs::Save();
}

void AudioManager::Reset() {
    // The stored preferences stay as they are. PlayFx then plays nothing until a manager's Awake
    // sets the instance again.
    state.instance = nullptr;
    state.indice = 0;
    state.volMusic = 1.f;
    state.volFx = 1.f;
    state.sounds.clear();
}

AudioManager* AudioManager::instance() {
    return state.instance;
}

int AudioManager::indice() {
    return state.indice;
}

float AudioManager::volMusic() {
    return state.volMusic;
}

float AudioManager::volFx() {
    return state.volFx;
}

const std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>>&
AudioManager::sounds() {
    return state.sounds;
}

}  // namespace vorn
