/*
 * Maps linear progress to eased progress with one closed formula per ease. EaseValue settles the
 * end points and replaces unusable ease numbers first, so the switch sees only a listed ease and a
 * t strictly between 0 and 1. The longer bounce and elastic curves live in helpers, which the
 * InOut variants reuse by running each half at double speed and half height.
 */
#pragma once
// The ease formulas, inline: tweens evaluate one per tween per frame, and the manager's lanes
// run them in a tight loop. Included by Ease.h; use EaseValue from there.
#include <cmath>

namespace engine {

namespace ease_detail {

// EaseValue substitutes this default for Unset; were it Unset itself, the switch would fall out
// and return t unchanged.
static_assert(kDefaultEase != Ease::Unset);

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;
constexpr float kBack = 1.70158f;           // 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPeriodInOut = 0.45f;

// Four parabolas of equal curvature, changing over at about 0.364, 0.727 and 0.909. Each shift
// centres a parabola on its low point and the added constant sets that height. For t = 0.5 the
// second applies: t becomes about -0.0455, and 0.015625 + 0.75 gives 0.765625.
inline float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// A sine wave whose amplitude grows to 1 as u runs from -1 to 0. The quarter-period shift s makes
// the sine -1 at u = 0, so the curve ends at 1.
inline float InElastic(float t, float period) {
    float s = period / 4;
    float u = t - 1;
    return -std::exp2(10 * u) * std::sin((u - s) * (2 * kPi) / period);
}

// The mirror image of InElastic, equal to 1 - InElastic(1 - t): the swing starts large and dies
// out around 1.
inline float OutElastic(float t, float period) {
    float s = period / 4;
    return std::exp2(-10 * t) * std::sin((t - s) * (2 * kPi) / period) + 1;
}

}  // namespace ease_detail

// Always inlined: a call per tween per frame costs more than the formula.
[[gnu::always_inline]] inline float EaseValue(Ease ease, float t) {
    // The ends are exact so that a finished tween lands exactly on its end value.
    if (!(t > 0)) return 0;
    // NaN fails the test above and has already returned 0. With both ends gone, the square roots
    // in the Circ cases never receive a negative argument.
    if (t >= 1) return 1;
    // Unset, and a number outside the set, mean the default ease (no recursion: always inlined).
    if (ease <= Ease::Unset || ease > kLastEase) ease = kDefaultEase;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * ease_detail::kHalfPi);
        case Ease::OutSine: return std::sin(t * ease_detail::kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(ease_detail::kPi * t) - 1);
        case Ease::Unset: break;  // replaced above
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
        // The halves are point-symmetric about (0.5, 0.5): t = 0.25 gives 0.0625, and t = 0.75
        // gives u = -0.5 and 0.9375.
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InQuart: return t * t * t * t;
        // u is negative and an even power loses the sign, so the term is subtracted; the cubic and
        // quintic versions keep the sign and add it.
        case Ease::OutQuart: { float u = t - 1; return 1 - u * u * u * u; }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: { float u = t - 1; return u * u * u * u * u + 1; }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = t - 1;
            return 16 * u * u * u * u * u + 1;
        }
        // Near t = 0 this approaches 2^-10, about 0.001, and not 0; the early return supplies the
        // exact start.
        case Ease::InExpo: return std::exp2(10 * (t - 1));
        case Ease::OutExpo: return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            // Both halves give 0.5 at the middle, where each exponent is 0.
            return t < 0.5f ? 0.5f * std::exp2(20 * t - 10) : 1 - 0.5f * std::exp2(-20 * t + 10);
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: { float u = t - 1; return std::sqrt(1 - u * u); }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
            float u = 2 * t - 2;
            return 0.5f * (std::sqrt(1 - u * u) + 1);
        }
        case Ease::InElastic: return ease_detail::InElastic(t, ease_detail::kElasticPeriod);
        case Ease::OutElastic: return ease_detail::OutElastic(t, ease_detail::kElasticPeriod);
        case Ease::InOutElastic:
            return t < 0.5f ? 0.5f * ease_detail::InElastic(2 * t, ease_detail::kElasticPeriodInOut)
                            : 0.5f * ease_detail::OutElastic(2 * t - 1, ease_detail::kElasticPeriodInOut) + 0.5f;
        // Negative until t reaches kBack / (kBack + 1), about 0.63, which is the pull backwards: t
        // = 0.5 gives about -0.088.
        case Ease::InBack: return t * t * ((ease_detail::kBack + 1) * t - ease_detail::kBack);
        case Ease::OutBack: { float u = t - 1; return u * u * ((ease_detail::kBack + 1) * u + ease_detail::kBack) + 1; }
        case Ease::InOutBack: {
            float u = 2 * t;
            if (u < 1) return 0.5f * (u * u * ((ease_detail::kBackInOut + 1) * u - ease_detail::kBackInOut));
            // Shifts the second half to run from -1 to 0. At t = 0.5, u = -1 makes the bracket 1
            // and the result 0.5, meeting the first half.
            u -= 2;
            return 0.5f * (u * u * ((ease_detail::kBackInOut + 1) * u + ease_detail::kBackInOut) + 2);
        }
        case Ease::InBounce: return 1 - ease_detail::OutBounce(1 - t);
        case Ease::OutBounce: return ease_detail::OutBounce(t);
        // t = 0.25 uses OutBounce(0.5) = 0.765625, so the result is 0.5 * 0.234375, about 0.117.
        case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1 - ease_detail::OutBounce(1 - 2 * t)) : 0.5f * ease_detail::OutBounce(2 * t - 1) + 0.5f;
    }
    return t;  // not reached
}

}  // namespace engine
