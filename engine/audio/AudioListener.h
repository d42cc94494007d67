#pragma once

namespace engine {

// The engine's global volume: every sound is heard at its own volume times
// this one. At 0 nothing is heard, yet sound players go on playing (and
// ending) as before.
class AudioListener {
  public:
    // Clamped to 0..1; applies at once to the sounds playing.
    static void SetGlobalVolume(float volume);
    static float GetGlobalVolume();

    // Back to the start state: volume 1.
    static void Reset();
};

}  // namespace engine
