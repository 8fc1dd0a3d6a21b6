#pragma once
// The seeded generator behind everything the game calls random: the running engine's, seeded
// from its settings when it is first drawn from (or by InitState), so an engine made inside
// another never moves the outer one's sequence. Needs a running engine.
#include <cstdint>
#include <random>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

struct Random {
    static void InitState(uint32_t seed);
    // [0, 1] inclusive.
    static float value();
    // Inclusive of both ends for floats.
    static float Range(float minInclusive, float maxInclusive);
    // Max exclusive for ints (min when max <= min).
    static int Range(int minInclusive, int maxExclusive);
    // A rotation drawn uniformly from all rotations, and the same under its older name.
    static Quaternion rotationUniform();
    static Quaternion rotation() { return rotationUniform(); }
    // A point inside (or on) the sphere or circle of radius 1, uniformly.
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    static std::mt19937& generator();
};

}  // namespace engine
