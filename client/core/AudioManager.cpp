#include "client/core/AudioManager.h"

#include <cmath>
#include <utility>

#include "engine/assets/SceneFields.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/GameObject.h"

namespace {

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
    if (!std::isnan(v)) return true;
    engine::Log::Error(std::string("AudioManager: ") + what + " volume NaN ignored");
    return false;
}

}  // namespace

const std::vector<std::string> AudioManager::kSoundNames = {
    "click", "click2", "item",  "pong",       "fim_quiz",       "clique_Bau",      "rodada",
    "plim",  "plim2",  "bonus", "10vitorias", "resposta_certa", "resposta_errada", "level_up",
};

AudioManager* AudioManager::instance = nullptr;
int AudioManager::indice = 0;
float AudioManager::volMusic = 1.f;
float AudioManager::volFx = 1.f;
std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>> AudioManager::sounds;

void AudioManager::LoadFields(const engine::SceneFields& fields) {
    if (!fields.Has("soundsA")) return;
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
    instance = this;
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
    if (instance != this) return;
    instance = nullptr;
    sounds.clear();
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
            engine::Log::Error(GetPath() + ": two sounds named \"" + clip->GetName() +
                               "\"; the first is kept");
        }
    }
    sounds = std::move(table);

    SetMusicVolume(engine::Prefs::GetFloat(kMusicKey, 1.f));
    SetFxVolume(engine::Prefs::GetFloat(kFxKey, 1.f));
}

void AudioManager::PlayFx(std::string_view name, float volume) {
    auto found = sounds.find(name);
    if (found == sounds.end() || !instance) {
        engine::Log::Info("Sound not found!");
        return;
    }
    ++indice;
    engine::SoundPlayer* player = instance->fxSource[indice % numFxSources].Get();
    if (!player) return;
    player->SetClip(found->second);
    player->SetVolume(volFx * volume);
    player->Play();
}

void AudioManager::SetMusicVolume(float v) {
    if (!Usable(v, "music")) return;
    volMusic = v;
    if (instance) {
        if (engine::SoundPlayer* music = instance->musicSource.Get()) music->SetVolume(v);
    }
    engine::Prefs::SetFloat(kMusicKey, v);
    engine::Prefs::Save();
}

void AudioManager::SetFxVolume(float v) {
    if (!Usable(v, "effect")) return;
    volFx = v;
    engine::Prefs::SetFloat(kFxKey, v);
    engine::Prefs::Save();
}

void AudioManager::Reset() {
    instance = nullptr;
    indice = 0;
    volMusic = 1.f;
    volFx = 1.f;
    sounds.clear();
}
