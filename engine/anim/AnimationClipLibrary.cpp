/*
 * Serves clips by name from one process-wide cache, which calls back into Read() to turn a name
 * into a parsed clip. The folder and the loaded clips both belong to that cache, so the functions
 * here only forward to it.
 */
#include "engine/anim/AnimationClipLibrary.h"

#include "engine/anim/AnimationClipReader.h"
#include "engine/assets/NamedAssetCache.h"

namespace engine {

namespace {

using Cache = NamedAssetCache<AnimationClip, AnimationClipError>;

Cache& C() {
    static Cache cache("clips");
    return cache;
}

// Asks for the folder on every read, so SetFolder() affects later reads. Folder "assets/clips" and
// name "Pop" give "assets/clips/Pop.json"; a bad file throws AnimationClipError.
std::shared_ptr<const AnimationClip> Read(std::string_view name) {
    return AnimationClipReader::LoadFile(C().GetFolder() + "/" + std::string(name) + ".json");
}

const Cache::Words kWhat{"animation clip", "clip"};

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClipLibrary::Load(std::string_view name) {
    return C().Load(name, kWhat, Read);
}

std::shared_ptr<const AnimationClip> AnimationClipLibrary::TryLoad(std::string_view name,
                                                                   std::string* error) {
    return C().TryLoad(name, error, kWhat, Read);
}

void AnimationClipLibrary::Add(std::shared_ptr<const AnimationClip> clip) {
    C().Add(std::move(clip));
}

bool AnimationClipLibrary::IsLoaded(std::string_view name) {
    return C().IsLoaded(name);
}

void AnimationClipLibrary::SetFolder(std::string folder) {
    C().SetFolder(std::move(folder));
}

std::string AnimationClipLibrary::GetFolder() {
    return C().GetFolder();
}

void AnimationClipLibrary::Reset() {
    C().Reset();
}

}  // namespace engine
