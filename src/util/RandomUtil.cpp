/*
 * Draws numbers, weighted indices and points. Functions without a Generator parameter use the
 * random source of engine::Random, while the others advance only the generator they are given.
 * Each draw moves its generator on, so adding, dropping or reordering draws changes what a seeded
 * run produces afterwards.
 */
#include "util/RandomUtil.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Random.h"

namespace Framework::Utilities {

namespace {

std::mt19937& Engine() { return engine::Random::generator(); }

// Negative weights count as zero, and the 64-bit sum keeps large int weights from overflowing.
int64_t TotalWeight(const std::vector<int>& weights) {
    int64_t total = 0;
    for (int w : weights) total += std::max(w, 0);
    return total;
}

// r uniform in [0, total - 1].
int64_t DrawBelow(int64_t total) { return std::uniform_int_distribution<int64_t>(0, total - 1)(Engine()); }

}  // namespace

// Both ends can be drawn. They are swapped when reversed, because the distribution requires min <=
// max.
int RandomUtil::GenerateInt(int min, int max) {
    if (max < min) std::swap(min, max);
    return std::uniform_int_distribution<int>(min, max)(Engine());
}

float RandomUtil::GenerateFloat(float min, float max) { return engine::Random::Range(min, max); }

// Weights {2, 0, 3} total 5: r of 0 or 1 picks index 0, and 2 to 4 picks index 2. A zero weight is
// never picked, and -1 means no weight was positive.
int RandomUtil::GenerateInt(const std::vector<int>& weights) {
    int64_t total = TotalWeight(weights);
    if (total <= 0) return -1;
    int64_t r = DrawBelow(total);
    int64_t running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += std::max(weights[i], 0);
        if (running > r) return static_cast<int>(i);
    }
    return -1;  // not reached: the running sum ends at total > r
}

// Picks like the weighted GenerateInt but counts r down: with {2, 0, 3} and r = 2 it goes 0, 0, -3
// and returns 2.
int RandomUtil::RandomIndexByWeight(const std::vector<int>& weights) {
    int64_t total = TotalWeight(weights);
    if (total <= 0) return -1;
    int64_t r = DrawBelow(total);
    for (size_t i = 0; i < weights.size(); ++i) {
        r -= std::max(weights[i], 0);
        if (r < 0) return static_cast<int>(i);
    }
    return -1;
}

bool RandomUtil::RandomByProbability(int seed) { return std::uniform_int_distribution<int>(0, 100)(Engine()) < seed; }

int RandomUtil::RandomIndexByProbability(const std::vector<int>& probabilities) {
    if (probabilities.empty()) return 0;
    float sum = 0;
    for (int p : probabilities) sum += static_cast<float>(p);
    // For {0, 30, 70} the draw lies between 0 and 100: up to 30 picks index 1, above that index 2.
    float r = engine::Random::Range(0.0f, sum);
    float running = 0;
    for (size_t i = 0; i < probabilities.size(); ++i) {
        running += static_cast<float>(probabilities[i]);
        // A draw of exactly the running sum so far must not pick an entry that adds nothing.
        if (probabilities[i] > 0 && running >= r) return static_cast<int>(i);
    }
    return 0;
}

// Joins two draws into 53 bits, the precision of a double, so the result is at least 0 and below
// 1.
double RandomUtil::NextDouble(Generator& generator) {
    uint64_t high = generator() >> 5;  // 27 bits
    uint64_t low = generator() >> 6;   // 26 bits
    return static_cast<double>((high << 26) | low) / 9007199254740992.0;  // / 2^53
}

// Narrowing to float can round a result up to max itself.
float RandomUtil::RandomRange(Generator& generator, float min, float max) {
    return static_cast<float>(min + (max - min) * NextDouble(generator));
}

engine::Vector3 RandomUtil::GetRandomVector3(Generator& generator, float min, float max) {
    // x is drawn before y; swapping them would change the points a seeded generator gives.
    float x = RandomRange(generator, min, max);
    float y = RandomRange(generator, min, max);
    return {x, y, 0.0f};
}

engine::Vector2 RandomUtil::RandomPointInRect(const engine::Rect& rect) {
    float x = engine::Random::Range(rect.xMin(), rect.xMax());
    float y = engine::Random::Range(rect.yMin(), rect.yMax());
    return {x, y};
}

engine::Vector3 RandomUtil::RandomPointInRectV3(const engine::Rect& rect) {
    return engine::Vector3(RandomPointInRect(rect));
}

size_t RandomUtil::UniformIndex(size_t count) { return UniformIndex(Engine(), count); }

size_t RandomUtil::UniformIndex(Generator& generator, size_t count) {
    // Must come before the draw, since count - 1 would wrap to the largest size_t.
    if (count == 0) throw std::out_of_range("RandomElement: the collection is empty");
    return std::uniform_int_distribution<size_t>(0, count - 1)(generator);
}

}  // namespace Framework::Utilities
