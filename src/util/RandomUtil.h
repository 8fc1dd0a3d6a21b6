#pragma once
// Random ranges and choices. Everything draws from the engine's one seeded generator, so a run
// with a fixed seed repeats, unless a generator of the caller's own is passed.
#include <cstddef>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace Framework::Utilities {

class RandomUtil {
public:
    using Generator = std::mt19937;

    // Uniform integer in [min, max], both included (the bounds may come in either order).
    static int GenerateInt(int min, int max);
    // Uniform float in [min, max].
    static float GenerateFloat(float min, float max);
    // An index chosen with probability proportional to its weight; -1 for an empty list or
    // when no weight is positive. Negative weights count as zero.
    static int GenerateInt(const std::vector<int>& weights);
    // The same choice, found by subtracting the weights in turn.
    static int RandomIndexByWeight(const std::vector<int>& weights);
    // True when a draw from 0 to 100 inclusive is below `seed` (101 outcomes).
    static bool RandomByProbability(int seed);
    // Draws r in [0, sum] and returns the first index whose running sum reaches r; an entry of
    // zero or less is never chosen. 0 for an empty list or when nothing matches.
    static int RandomIndexByProbability(const std::vector<int>& probabilities);

    template <class T>
    static const T& RandomElementByProbability(const std::vector<T>& elements, const std::vector<int>& probabilities) {
        size_t index = static_cast<size_t>(RandomIndexByProbability(probabilities));
        if (index >= elements.size())
            throw std::out_of_range("RandomElementByProbability: " + std::to_string(elements.size()) +
                                    " elements for the chosen index " + std::to_string(index));
        return elements[index];
    }

    // An element at a uniform position; an empty collection is an error.
    template <class Collection>
    static const auto& RandomElement(const Collection& collection) {
        auto it = std::begin(collection);
        std::advance(it, UniformIndex(static_cast<size_t>(std::size(collection))));
        return *it;
    }
    template <class Collection>
    static const auto& RandomElement(Generator& generator, const Collection& collection) {
        auto it = std::begin(collection);
        std::advance(it, UniformIndex(generator, static_cast<size_t>(std::size(collection))));
        return *it;
    }

    // (x, y, 0), each min + (max - min) * the generator's next double.
    static engine::Vector3 GetRandomVector3(Generator& generator, float min, float max);
    static float RandomRange(Generator& generator, float min, float max);
    // Uniform point of the rectangle, edges included.
    static engine::Vector2 RandomPointInRect(const engine::Rect& rect);
    static engine::Vector3 RandomPointInRectV3(const engine::Rect& rect);

    // A double in [0, 1) from 53 random bits.
    static double NextDouble(Generator& generator);

private:
    static size_t UniformIndex(size_t count);
    static size_t UniformIndex(Generator& generator, size_t count);
};

}  // namespace Framework::Utilities
