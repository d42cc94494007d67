#pragma once

#include <cstdint>

namespace engine {

// The engine's random numbers: one process-wide generator, seedable so that
// tests can repeat a sequence.
class Random {
  public:
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float Value();
    static void Seed(std::uint64_t seed);
};

}  // namespace engine
