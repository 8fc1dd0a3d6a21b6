#pragma once
// The one seeded generator behind everything the game calls random.
#include <cstdint>
#include <random>

namespace engine {

struct Random {
    static void InitState(uint32_t seed);
    // [0, 1] inclusive.
    static float value();
    // Inclusive of both ends for floats.
    static float Range(float minInclusive, float maxInclusive);
    // Max exclusive for ints (min when max <= min).
    static int Range(int minInclusive, int maxExclusive);
    static std::mt19937& generator();
};

}  // namespace engine
