#pragma once

#include <string_view>

namespace vorn {

// Global: the short form every screen uses for sound effects.
class GlobalSound {
  public:
    // Exactly AudioManager::PlayFx(soundName, volume).
    static void Sound(std::string_view soundName, float volume = 1.f);
};

}  // namespace vorn
