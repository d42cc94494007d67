#include "engine/anim/AnimationClipLibrary.h"

#include <map>
#include <optional>

#include "engine/anim/AnimationClipReader.h"
#include "engine/platform/Config.h"

#ifndef VORN_ASSETS_DIR
#define VORN_ASSETS_DIR "assets"
#endif

namespace engine {

namespace {

struct Library {
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    std::optional<std::string> folder;
};

Library& L() {
    static Library library;
    return library;
}

// A name from a scene file must stay inside the clips folder.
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

std::shared_ptr<const AnimationClip> AnimationClipLibrary::Load(std::string_view name) {
    auto it = L().clips.find(name);
    if (it != L().clips.end()) return it->second;
    if (!IsPlainName(name)) {
        throw AnimationClipError("animation clip \"" + std::string(name) +
                                 "\": not a valid clip name");
    }
    std::string path = GetFolder() + "/" + std::string(name) + ".json";
    std::shared_ptr<const AnimationClip> shared = AnimationClipReader::LoadFile(path);
    L().clips.emplace(std::string(name), shared);
    return shared;
}

std::shared_ptr<const AnimationClip> AnimationClipLibrary::TryLoad(std::string_view name,
                                                                   std::string* error) {
    try {
        return Load(name);
    } catch (const AnimationClipError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

void AnimationClipLibrary::Add(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    L().clips[clip->GetName()] = std::move(clip);
}

bool AnimationClipLibrary::IsLoaded(std::string_view name) {
    return L().clips.find(name) != L().clips.end();
}

void AnimationClipLibrary::SetFolder(std::string folder) {
    L().folder = std::move(folder);
}

std::string AnimationClipLibrary::GetFolder() {
    if (L().folder) return *L().folder;
    return Config::Get("assets.dir", VORN_ASSETS_DIR) + "/clips";
}

void AnimationClipLibrary::Reset() {
    L() = Library();
}

}  // namespace engine
