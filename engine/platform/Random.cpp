/*
 * Draws its numbers from one Mersenne Twister, made at first use with a seed from the system and
 * restarted by Seed().
 */
#include "engine/platform/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
    return dist(Generator());
}

float Random::Value() {
    return Range(0.f, 1.f);
}

void Random::Seed(std::uint64_t seed) {
    Generator().seed(seed);
}

}  // namespace engine
