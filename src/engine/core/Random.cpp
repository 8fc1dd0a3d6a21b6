#include "engine/core/Random.h"

namespace engine {

std::mt19937& Random::generator() {
    static std::mt19937 gen(1);
    return gen;
}

void Random::InitState(uint32_t seed) { generator().seed(seed); }

float Random::value() { return std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, 2.0f))(generator()); }

float Random::Range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    return lo + (hi - lo) * value();
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(generator());
}

}  // namespace engine
