#include "engine/anim/AnimationClipLibrary.h"

#include <map>
#include <optional>

#include "engine/anim/AnimationClipReader.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/Assets.h"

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
    return Assets::GetRoot() + "/clips";
}

void AnimationClipLibrary::Reset() {
    L() = Library();
}

}  // namespace engine
