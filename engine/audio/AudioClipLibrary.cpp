/*
 * Gives out the app's sounds by name from one process-wide cache. The public methods forward to
 * it; Load and TryLoad also hand it Read, which looks for the file under the folder the cache
 * holds at that moment.
 */
#include "engine/audio/AudioClipLibrary.h"

#include "engine/assets/NamedAssetCache.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

using Cache = NamedAssetCache<AudioClip, AudioClipError>;

// A function-local static: built at the first call, and only once even if threads race to it.
Cache& C() {
    static Cache cache("sounds");
    return cache;
}

// "<name>.wav", else "<name>.ogg".
std::shared_ptr<const AudioClip> Read(std::string_view name) {
    const std::string base = C().GetFolder() + "/" + std::string(name);
    // The order sets the precedence: with both door.wav and door.ogg present, the .wav is used. If
    // that .wav is damaged, LoadFromFile throws and the .ogg is not tried.
    for (const char* extension : {".wav", ".ogg"}) {
        const std::string path = base + extension;
        if (FileSystem::Exists(path)) return AudioClip::LoadFromFile(path);
    }
    throw AudioClipError("sound \"" + std::string(name) + "\": no " + std::string(name) +
                         ".wav or " + std::string(name) + ".ogg in " + C().GetFolder());
}

const Cache::Words kWhat{"sound", "sound"};

}  // namespace

std::shared_ptr<const AudioClip> AudioClipLibrary::Load(std::string_view name) {
    return C().Load(name, kWhat, Read);
}

std::shared_ptr<const AudioClip> AudioClipLibrary::TryLoad(std::string_view name,
                                                           std::string* error) {
    return C().TryLoad(name, error, kWhat, Read);
}

void AudioClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
    C().Add(std::move(clip));
}

bool AudioClipLibrary::IsLoaded(std::string_view name) {
    return C().IsLoaded(name);
}

void AudioClipLibrary::SetFolder(std::string folder) {
    C().SetFolder(std::move(folder));
}

std::string AudioClipLibrary::GetFolder() {
    return C().GetFolder();
}

void AudioClipLibrary::Reset() {
    C().Reset();
}

}  // namespace engine
