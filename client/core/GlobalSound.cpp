/*
 * Passes each sound effect request straight on to AudioManager.
 */
#include "client/core/GlobalSound.h"

#include "client/core/AudioManager.h"

namespace vorn {

void GlobalSound::Sound(std::string_view soundName, float volume) {
    AudioManager::PlayFx(soundName, volume);
}

}  // namespace vorn
