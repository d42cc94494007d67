#include "engine/audio/AudioClipLibrary.h"

#include <map>
#include <optional>

#include "engine/assets/AssetError.h"
#include "engine/assets/Assets.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

struct Library {
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    std::optional<std::string> folder;
};

Library& L() {
    static Library library;
    return library;
}

// A name from a scene file must stay inside its folder: the assets' own rule.
bool IsPlainName(std::string_view name) {
    try {
        Assets::CheckReference(name);
        return true;
    } catch (const AssetError&) {
        return false;
    }
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClipLibrary::Load(std::string_view name) {
    auto it = L().clips.find(name);
    if (it != L().clips.end()) return it->second;
    if (!IsPlainName(name)) {
        throw AudioClipError("sound \"" + std::string(name) + "\": not a valid sound name");
    }
    const std::string base = GetFolder() + "/" + std::string(name);
    for (const char* extension : {".wav", ".ogg"}) {
        std::string path = base + extension;
        if (!FileSystem::Exists(path)) continue;
        std::shared_ptr<const AudioClip> clip = AudioClip::LoadFromFile(path);
        L().clips.emplace(std::string(name), clip);
        return clip;
    }
    throw AudioClipError("sound \"" + std::string(name) + "\": no " + std::string(name) +
                         ".wav or " + std::string(name) + ".ogg in " + GetFolder());
}

std::shared_ptr<const AudioClip> AudioClipLibrary::TryLoad(std::string_view name,
                                                           std::string* error) {
    try {
        return Load(name);
    } catch (const AudioClipError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

void AudioClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    L().clips[clip->GetName()] = std::move(clip);
}

bool AudioClipLibrary::IsLoaded(std::string_view name) {
    return L().clips.find(name) != L().clips.end();
}

void AudioClipLibrary::SetFolder(std::string folder) {
    L().folder = std::move(folder);
}

std::string AudioClipLibrary::GetFolder() {
    if (L().folder) return *L().folder;
    return Assets::GetRoot() + "/sounds";
}

void AudioClipLibrary::Reset() {
    L() = Library();
}

}  // namespace engine
