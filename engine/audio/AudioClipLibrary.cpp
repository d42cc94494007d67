#include "engine/audio/AudioClipLibrary.h"

#include <map>
#include <optional>

#include "engine/platform/Config.h"
#include "engine/platform/FileSystem.h"

#ifndef VORN_ASSETS_DIR
#define VORN_ASSETS_DIR "assets"
#endif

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

// A name from a scene file must stay inside the sounds folder.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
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
    return Config::Get("assets.dir", VORN_ASSETS_DIR) + "/sounds";
}

void AudioClipLibrary::Reset() {
    L() = Library();
}

}  // namespace engine
