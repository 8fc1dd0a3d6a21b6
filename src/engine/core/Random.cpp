#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
// The running engine's generator, seeded from its settings.
struct RandomState {
    explicit RandomState(Engine& engine) : generator(engine.settings().seed) {}
    std::mt19937 generator;
};
}  // namespace

std::mt19937& Random::generator() { return Engine::Current().Get<RandomState>().generator; }

void Random::InitState(uint32_t seed) { generator().seed(seed); }

// The distribution excludes its upper bound, so the bound is the next float above 1, which lets 1
// itself be drawn.
float Random::value() { return std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, 2.0f))(generator()); }

float Random::Range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    return lo + (hi - lo) * value();
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Both bounds are inclusive here: Range(0, 3) draws 0, 1 or 2.
    return std::uniform_int_distribution<int>(lo, hi - 1)(generator());
}

Quaternion Random::rotationUniform() {
    // Shoemake's method: three uniform numbers give a uniformly distributed unit quaternion.
    float u1 = value(), u2 = value(), u3 = value();
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    float t2 = 2.0f * Mathf::PI * u2, t3 = 2.0f * Mathf::PI * u3;
    return Quaternion(a * std::sin(t2), a * std::cos(t2), b * std::sin(t3), b * std::cos(t3)).normalized();
}

Vector3 Random::onUnitSphere() {
    // A uniform height and angle give a uniform point on the sphere (Archimedes).
    float z = Range(-1.0f, 1.0f), phi = value() * 2.0f * Mathf::PI;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// Volume grows with the cube of the radius, so the cube root spreads points evenly: a draw of
// 0.125 gives radius 0.5, which encloses an eighth of the volume.
Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

Vector2 Random::insideUnitCircle() {
    // Area grows with the square, hence the square root: 0.25 gives radius 0.5.
    float r = std::sqrt(value()), phi = value() * 2.0f * Mathf::PI;
    return {r * std::cos(phi), r * std::sin(phi)};
}

}  // namespace engine
